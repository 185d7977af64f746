#pragma once
// The engine systems' places in a frame, in running order. Every system is called at the same
// fixed points (System.h), in this order at each; Engine::frame is the recipe:
//
//   beginFrame    ScriptedInput, Input, Ui (routes fingers and keys), Downloads, Audio
//   fixed steps   fixedUpdate of the behaviours, then Physics (simulate, triggers, contacts)
//   behaviours    update, then routines and delayed calls that are due, then lateUpdate
//   lateFrame     Animation (poses), then Audio (the listener follows what moved)
//   render        Ui (the 2D overlay), then Render (hands the whole frame to the GPU)
//   end of frame  destructions, a requested scene change, then each system's endFrame

namespace engine {

enum class FrameOrder {
    ScriptedInput,  // scripted steps land before real input is read
    Input,          // devices polled before the UI routes touches
    Ui,
    Downloads,  // finished web requests delivered to their callers
    Physics,
    Animation,  // before the audio listener and rendering read poses
    Audio,
    Render,  // last: every 2D call of the frame has been made
};

}  // namespace engine
