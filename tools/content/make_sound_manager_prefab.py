#!/usr/bin/env python3
"""Writes content/prefabs/SoundManager.prefab.json from content/sounds/sounds.json: one audio
source per sound, each wired to the sound manager field that plays it. Run it again whenever the
sound list changes; the prefab is only ever generated (--check compares instead of writing)."""
import json

import generated

sounds = json.loads((generated.ROOT / "content/sounds/sounds.json").read_text())["sounds"]

children = []
fields = {"type": "SoundManager"}
for clip, spec in sorted(sounds.items(), key=lambda kv: kv[1]["source"]):
    source = spec["source"]
    if source in fields:
        continue  # one source per manager field; variants share it
    children.append({
        "name": source, "id": source,
        "components": [{"type": "AudioSource", "clip": clip, "loop": bool(spec.get("loop", False)),
                        "playOnAwake": False}],
    })
    fields[source] = "#" + source

prefab = {"object": {"name": "SoundManager", "components": [fields], "children": children}}
generated.emit("content/prefabs/SoundManager.prefab.json", prefab, __file__)
generated.finish()
