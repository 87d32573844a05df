// Object messages of the system message boxes and of the frame's exit flow, the box flags
// and the engine setting that stacks the boxes.
#pragma once

#include <cstdint>

// To a box: its buttons and its countdown.
inline constexpr int32_t UIMSG_BOX_TICK = 80000001;
inline constexpr int32_t UIMSG_BOX_OK = 80000002;
inline constexpr int32_t UIMSG_BOX_CANCEL = 80000003;

// To the GameFrame. p1 of the reason box's OK: a payload envelope with the typed reason.
inline constexpr int32_t UIMSG_FRAME_EXIT_REQ_OK = 80000008;
inline constexpr int32_t UIMSG_FRAME_EXIT_REQ_CANCEL = 80000009;
// p1: the requester's user id, p2: 1 agree, 0 refuse.
inline constexpr int32_t UIMSG_FRAME_EXIT_ANSWER = 80000010;

// Box flags.
enum : int {
  BOXF_TWO_BUTTONS = 0x01,      // OK and cancel; the close button cancels
  BOXF_TIMEOUT_CANCELS = 0x04,  // the countdown's end cancels instead of answering OK
  BOXF_FACE = 0x10,             // the face picture is shown
  BOXF_FACE_ANIMATED = 0x20,    // and its frames run endlessly
};

// Raised by one for every box the frame shows, never lowered: later boxes lie above.
inline constexpr int kSettingPopupCounter = 50012;
