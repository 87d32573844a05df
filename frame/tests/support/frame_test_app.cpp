/*
 * Records what the frame and its panels are asked to do, so tests can check it afterwards. Panels
 * keep each message and still pass it to CEntity, while the frame's overrides turn calls into
 * strings such as "OnSilverChanged(8)" and go no further. Tests compare whole strings, so the
 * format is part of what they rely on. A root frame builds its panels in OnCreate; a scene builds
 * frame, panels and bars in its constructor.
 */
#include "frame/tests/support/frame_test_app.h"

#include <cstdlib>

#include "frame/ui_messages.h"
#include "platform/window/display_info.h"

namespace {

// A text argument as recorded: a null one as empty.
std::string Arg(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int RecordingPanel::OnMessage(const ObjectMessage& msg) {
  received.push_back(msg);
  // The text is copied into a string. A notice with p1 of 0 is still in received but adds nothing
  // to notices.
  if (msg.type == UIMSG_SUBSYS_ADD_NOTICE && msg.p1 != 0) {
    notices.emplace_back(reinterpret_cast<const char*>(msg.p1));
  } else if (msg.type == UIMSG_SUBSYS_ADVERT_URL) {
    // This panel becomes the payload's owner and frees it at the end of the block, after copying
    // the bytes. The p1 kept in received then points to nothing live, so tests must read payloads
    // instead.
    const std::unique_ptr<ObjectPayload> payload = AdoptPayload(msg.p1);
    if (payload != nullptr) payloads.push_back(payload->bytes);
  }
  return CEntity::OnMessage(msg);
}

std::vector<int> RecordingPanel::Types() const {
  std::vector<int> types;
  for (const ObjectMessage& msg : received) types.push_back(msg.type);
  return types;
}

// The OK message is copied, so a test can send it later as a press would. A box without one adds
// no entry, so okMessages may be shorter than the list of boxes. The cancel message is not kept.
void RecordingGameFrame::ShowMessageBox(const char* text, const ObjectMessage* ok,
                                        const ObjectMessage* /*cancel*/, int seconds, int style,
                                        const char* face) {
  calls.push_back("ShowMessageBox(" + Arg(text) + "," + std::to_string(seconds) + "," +
                  std::to_string(style) + "," + Arg(face) + ")");
  if (ok != nullptr) okMessages.push_back(*ok);
}

// A text of "T", 10 seconds, style 48 and a null face are recorded as
// "ShowSessionEndBox(T,10,48,)".
void RecordingGameFrame::ShowSessionEndBox(const char* text, int seconds, int style,
                                           const char* face) {
  calls.push_back("ShowSessionEndBox(" + Arg(text) + "," + std::to_string(seconds) + "," +
                  std::to_string(style) + "," + Arg(face) + ")");
}

// The texts are joined without Arg, so each must be non-null.
void RecordingGameFrame::ShowSessionEndLinkBox(const char* text, const char* link_text,
                                               const char* link_value, int seconds, int style,
                                               const char* face, const char* ok_image,
                                               const char* cancel_image) {
  calls.push_back(std::string("ShowSessionEndLinkBox(") + text + "," + link_text + "," +
                  link_value + "," + std::to_string(seconds) + "," + std::to_string(style) + "," +
                  face + "," + ok_image + "," + cancel_image + ")");
}

void RecordingGameFrame::OnSilverChanged(const void* /*data*/, size_t length) {
  calls.push_back("OnSilverChanged(" + std::to_string(length) + ")");
}

void RecordingGameFrame::OnPlayerNames(const void* /*data*/, size_t length) {
  calls.push_back("OnPlayerNames(" + std::to_string(length) + ")");
}

// Only the length enters the string. lastData keeps the caller's address without a copy, so it is
// valid only as long as that buffer, and the next call replaces it.
void RecordingGameFrame::RecordData(const char* name, const void* data, size_t length) {
  calls.push_back(std::string(name) + "(" + std::to_string(length) + ")");
  lastData = data;
}

// The colour is written in decimal: 0xFF appears as 255.
void RecordingGameFrame::ShowSystemBoard(const char* text, uint32_t colour, int size) {
  calls.push_back(std::string("ShowSystemBoard(") + text + "," + std::to_string(colour) + "," +
                  std::to_string(size) + ")");
}

void RecordingGameFrame::OnMatchBegin(const void* data, size_t length) {
  RecordData("OnMatchBegin", data, length);
}
void RecordingGameFrame::ShowMatchProgress(const void* data, size_t length) {
  RecordData("ShowMatchProgress", data, length);
}
void RecordingGameFrame::OnMatchPlayerInfo(const void* data, size_t length) {
  RecordData("OnMatchPlayerInfo", data, length);
}
void RecordingGameFrame::OnMatchEndNotice(const void* data, size_t length) {
  RecordData("OnMatchEndNotice", data, length);
}
void RecordingGameFrame::OnMatchResultNotice(const void* data, size_t length) {
  RecordData("OnMatchResultNotice", data, length);
}
void RecordingGameFrame::ShowExitRequest(const void* data, size_t length) {
  RecordData("ShowExitRequest", data, length);
}

// Takes the userId at the time of the call. A test that needs the panels to hear of the event must
// call the CGameFrame version.
void RecordingGameFrame::OnPlayerSeated(SeatRecord& record) {
  calls.push_back("OnPlayerSeated(" + std::to_string(record.userId) + ")");
}
void RecordingGameFrame::OnPlayerLeftSeat(SeatRecord& record) {
  calls.push_back("OnPlayerLeftSeat(" + std::to_string(record.userId) + ")");
}
void RecordingGameFrame::OnLookOnLeft(LookOnRecord& record) {
  calls.push_back("OnLookOnLeft(" + std::to_string(record.userId) + ")");
}

// Plays nothing and returns 0. The loop count and the notify message are dropped, so no message
// follows the sound.
uint32_t RecordingGameFrame::PlaySound(const char* name, int /*loops*/,
                                       const ObjectMessage* /*notify*/) {
  calls.push_back(std::string("PlaySound(") + name + ")");
  return 0;
}

// Both panels are created, named and attached before the base OnCreate runs, so it finds them in
// place.
int RecordingRootFrame::OnCreate() {
  auto make = [this](CEntity* parent, const char* name) {
    auto* panel = new RecordingPanel;
    parent->AddObject(panel);
    panel->SetName(name);
    return panel;
  };
  mainGame = make(this, "MainGame");
  subSystem = make(this, "SubSystem");
  AttachMainGame(mainGame);
  AttachSubSystem(subSystem);
  return RecordingGameFrame::OnCreate();
}

// The module is loaded into the core before objects enter it, and the frame goes in without a
// parent as the root. Panels must follow their parents, since each is added under an existing
// object. Nothing here deletes these raw pointers.
FrameScene::FrameScene() {
  objects = new CObjectModule;
  core.LoadModule(objects, 1, 0);
  frame = new RecordingGameFrame;
  objects->AddObject(frame, nullptr);
  auto make = [this](CEntity* parent, const char* name) {
    auto* panel = new RecordingPanel;
    objects->AddObject(panel, parent);
    panel->SetName(name);
    return panel;
  };
  mainGame = make(frame, "MainGame");
  subSystem = make(frame, "SubSystem");
  frame->AttachMainGame(mainGame);
  frame->AttachSubSystem(subSystem);
  advertBar = make(subSystem, "AdvertBar");
  userListBar = make(subSystem, "UserListBar");
  inputBar = make(subSystem, "InputBar");
  // Adding the bars under subSystem above does not replace this step, which links them as its
  // children.
  subSystem->AddChild(advertBar, LINK_STANDARD);
  subSystem->AddChild(userListBar, LINK_STANDARD);
  subSystem->AddChild(inputBar, LINK_STANDARD);
}

FrameScene::~FrameScene() = default;

// The static initialiser runs once per process, however many of these are built. The 0 given to
// setenv keeps a VEMO_WINDOW that is already set, and the closing true only gives the variable a
// value.
FixedTestDisplay::FixedTestDisplay() {
  // Once: a test may set a display of its own afterwards.
  static const bool once =
      (setenv("VEMO_WINDOW", "null", 0), plat::SetDisplayInfoForTesting(plat::kFixedDisplay), true);
  (void)once;
}
