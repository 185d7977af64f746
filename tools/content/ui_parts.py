"""The UI pieces the content generators build screens from: anchored rectangles, objects, labels,
images, operation bindings and button components, each written in the one key order the loaders'
files have always had, so what a generator writes does not depend on which of them spelt it."""


def rect(anchor=(0.5, 0.5), size=(0, 0), offset=(0, 0), pivot=None, stretch=False):
    r = {"type": "UiRect"}
    if stretch:
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]})
    else:
        r.update({"anchorMin": list(anchor), "anchorMax": list(anchor), "size": list(size), "offset": list(offset)})
        if pivot:
            r["pivot"] = list(pivot)
    return r


def obj(name, components=(), children=(), active=True, pid=None, **extra):
    """An object; `children` None leaves the key out (a leaf)."""
    o = {"name": name, "components": list(components)}
    if children is not None:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    if pid:
        o["id"] = pid
    o.update(extra)
    return o


def text(words, font_size=32, bold=False, color=None, wrap=False, raycast=True):
    t = {"type": "Text", "text": words, "fontSize": font_size, "outlineWidth": 2}
    if not raycast:
        t["raycastTarget"] = False
    if bold:
        t["font"] = "bold"
    if color:
        t["color"] = color
    if wrap:
        t["wrap"] = True
    return t


def label(name, words, size=(600, 60), offset=(0, 0), font_size=32, anchor=(0.5, 0.5), bold=False, pid=None,
          color=None, wrap=False, raycast=True, children=None):
    return obj(name, [rect(anchor, size, offset), text(words, font_size, bold, color, wrap, raycast)], children,
               pid=pid)


def image(name, color, anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), stretch=False, active=True, pid=None,
          children=(), extra=None, pivot=None, raycast=True):
    img = {"type": "Image", "color": color}
    if not raycast:
        img["raycastTarget"] = False
    img.update(extra or {})
    return obj(name, [rect(anchor, size, offset, pivot=pivot, stretch=stretch), img], children, active=active, pid=pid)


def call(target, component, op, arg=None):
    """A binding of a button or slider to operation `op` of `component` on object `target`."""
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button_component(click=None, down=None, up=None, key=None, pad=None):
    b = {"type": "Button"}
    if click:
        b["onClick"] = click
    if down:
        b["onDown"] = down
    if up:
        b["onUp"] = up
    if key:
        b["key"] = key
    if pad:
        b["gamepadButton"] = pad
    return b
