/*
 * Makes the game frame's work visible from outside: its overrides write a line to the shared list
 * and hand the call to CGameFrame. It also loads the skin packages from the program's folder and
 * creates the table view and the side panel. Handlers that change the table or its players also
 * have the table view draw the seats again. ConfirmExit is the one override that may keep a call
 * from the base, when the environment asks the probe to stay.
 */
#include "tools/frame_probe/probe_game_frame.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/canvas/canvas.h"
#include "engine/core/ui/glyph_text.h"
#include "frame/app/platform_app.h"
#include "frame/gameframe/match_texts.h"
#include "frame/notify/notify_body.h"
#include "net/base/ksl_util.h"
#include "platform/text/dbcs.h"
#include "tools/frame_probe/probe_sub_system.h"
#include "tools/frame_probe/probe_table_view.h"

namespace {

// The condition is a pointer to a member function, called on the application when the packages are
// loaded, so the table itself can be constant.
struct SkinPackage {
  const char* name;
  int (CPlatformApp::*when)();  // loaded only when this answers nonzero; null: always
};

// The engine's widgets' package, then the game's list in its order.
constexpr SkinPackage kPackages[] = {
    {"default.lmr", nullptr},      {"frame.lmr", nullptr},
    {"common.lmr", nullptr},       {"cardmaster.lmr", &CPlatformApp::IsCardCounterEnabled},
    {"聊天框资源包.lmr", nullptr}, {"lmface_ruru.lmr", nullptr},
    {"lmfaces_ruru.lmr", nullptr}, {"replay.lmr", &CPlatformApp::IsReplayMode},
    {"大分辨率对应.lmr", nullptr}, {"Sound.lmr", nullptr},
};

// Null must be replaced before it is joined to a line, since building a std::string from a null
// pointer is undefined.
std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }

// The progress body's tables still playing, qualifying places and text.
constexpr size_t kProgressTables = 20, kProgressPlaces = 24, kProgressText = 28;

}  // namespace

// Loads the packages in the order of the table. One that is missing does not stop the rest; the
// missing names are gathered and listed in a single line at the end.
void CProbeGameFrame::LoadSkinPackages() {
  CPlatformApp* app = GetPlatformApp();
  if (app == nullptr) return;
  std::string missing;
  for (const SkinPackage& package : kPackages) {
    // A package whose condition answers zero is passed over before the check for its file, so it
    // is not reported as missing.
    if (package.when != nullptr && (app->*package.when)() == 0) continue;
    const std::string path = app->GetExeDir() + "skins\\" + package.name;
    if (!KslPathExists(path, 0)) {
      // The comma goes before each name but the first: without common.lmr and Sound.lmr the line
      // ends "common.lmr, Sound.lmr".
      missing += std::string(missing.empty() ? "" : ", ") + package.name;
      continue;
    }
    const int entries = LoadResourcePackage(path.c_str());
    list_.Printf("skin %s: %d entries", package.name, entries);
    // A result of zero or less is still listed above, but the package's name is not kept in
    // loaded_.
    if (entries > 0) loaded_.push_back(package.name);
  }
  if (!missing.empty()) list_.Add("skins not built: " + missing);
}

void CProbeGameFrame::CreateChildPanels() {
  // Both panels are made together, so a table view that exists means the work is done, and a
  // second call adds nothing.
  if (table_ != nullptr) return;
  table_ = new CProbeTableView(list_);
  panel_ = new CProbeSubSystem(list_);
  AddObject(table_);
  AddObject(panel_);
  AttachMainGame(table_);
  AttachSubSystem(panel_);
}

void CProbeGameFrame::RedrawSeats() {
  // Until CreateChildPanels has run there is no table view, and a request to draw the seats does
  // nothing.
  if (table_ != nullptr) table_->DrawSeats();
}

// ---- The listed operations -----------------------------------------------------------------

void CProbeGameFrame::OnEnterTable() {
  list_.Add("OnEnterTable");
  // The seats are drawn before the base takes the call here, so what the base then changes is not
  // in this drawing. The other handlers that redraw do so after the base.
  RedrawSeats();
  CGameFrame::OnEnterTable();
}

void CProbeGameFrame::OnEnterWaitingTable() {
  list_.AddToOutput("OnEnterWaitingTable");  // a test in a window waits for it
  CGameFrame::OnEnterWaitingTable();
  // Drawing after the base lets the seats show what its handling changed.
  RedrawSeats();
}

void CProbeGameFrame::OnEnterRunningTable() {
  list_.Add("OnEnterRunningTable");
  CGameFrame::OnEnterRunningTable();
  RedrawSeats();
}

void CProbeGameFrame::OnEnterTableState() {
  list_.Add("OnEnterTableState");
  CGameFrame::OnEnterTableState();
  RedrawSeats();
}

// Unset and empty both mean that the probe leaves. Any other value makes it stay, even "0", since
// only the first character is tested for the end of the text.
bool ProbeStaysAtTable() {
  const char* stay = std::getenv("VEMO_PROBE_STAY");
  return stay != nullptr && *stay != 0;
}

// The two lines share their beginning, so a search for "ConfirmExit" finds either; only the longer
// text tells that the probe stayed.
void CProbeGameFrame::ConfirmExit() {
  if (ProbeStaysAtTable()) {
    list_.Add("ConfirmExit (staying)");
    return;
  }
  list_.Add("ConfirmExit");
  CGameFrame::ConfirmExit();
}

// The sign-up offer, with the fee it shows beside the button.
void CProbeGameFrame::ShowNotSignedUp() {
  list_.Add("ShowNotSignedUp");
  // The base goes first because it decides whether the fee is shown; the check below reads the
  // outcome.
  CGameFrame::ShowNotSignedUp();
  CPlatformApp* app = GetPlatformApp();
  CGlyphText* fee = GetFeeText();
  if (app == nullptr || fee == nullptr || fee->IsShown() == 0) return;
  list_.Printf("fee shown: type %d, %d", match::FeeType(*app), match::Fee(*app));
}

// Defines an override that lists its own name and calls the base. #name turns the method's name
// into the text, so renaming a method also changes the line that tests look for.
// PROBE_LISTED(SignUp) lists "SignUp" and then calls CGameFrame::SignUp(). Without the class name
// before it, that call would come back to the override itself.
#define PROBE_LISTED(name)       \
  void CProbeGameFrame::name() { \
    list_.Add(#name);            \
    CGameFrame::name();          \
  }
PROBE_LISTED(ShowMatchStatus)
PROBE_LISTED(ShowWashedOut)
PROBE_LISTED(ShowMatchOver)
PROBE_LISTED(ShowMatchLate)
PROBE_LISTED(ShowSystemCancelled)
PROBE_LISTED(ShowSelfCancelled)
PROBE_LISTED(ShowWaitSignUpCheck)
PROBE_LISTED(ShowSystemRejected)
PROBE_LISTED(ShowMatchStarted)
PROBE_LISTED(OnSignUpOk)
PROBE_LISTED(OnGiveUpOk)
PROBE_LISTED(RequestExit)
PROBE_LISTED(SignUp)
PROBE_LISTED(GiveUp)
PROBE_LISTED(ToggleMaximize)
PROBE_LISTED(Minimize)
PROBE_LISTED(OpenGameSettings)
PROBE_LISTED(OpenHelpPage)
PROBE_LISTED(OpenShop)
PROBE_LISTED(PlayMatchEndAnimation)
PROBE_LISTED(HideMatchResult)
PROBE_LISTED(RefreshPlayerDetail)
PROBE_LISTED(ShowMatchWelcome)
PROBE_LISTED(ShowWashoutRound)
PROBE_LISTED(CancelMainGameBox)
PROBE_LISTED(ShowForcedExitRequestBox)
PROBE_LISTED(ShowMatchQuitBoard)
#undef PROBE_LISTED

// Calls with a record of the server's: its length.
#define PROBE_LISTED_DATA(name)                                 \
  void CProbeGameFrame::name(const void* data, size_t length) { \
    list_.Printf(#name " length=%zu", length);                  \
    CGameFrame::name(data, length);                             \
  }
PROBE_LISTED_DATA(ShowMatchResult)
PROBE_LISTED_DATA(ShowMatchPlayerDetail)
PROBE_LISTED_DATA(OnMatchBegin)
PROBE_LISTED_DATA(OnMatchPlayerInfo)
PROBE_LISTED_DATA(OnMatchEndNotice)
PROBE_LISTED_DATA(OnMatchResultNotice)
PROBE_LISTED_DATA(ShowExitRequest)
#undef PROBE_LISTED_DATA

// With the rest-table line it shows, when shown.
void CProbeGameFrame::ShowMatchProgress(const void* data, size_t length) {
  list_.Printf("ShowMatchProgress length=%zu", length);
  // The base must run before the text is examined, as the line below is meant to tell what is
  // shown after this record.
  CGameFrame::ShowMatchProgress(data, length);
  const CGlyphText* rest = GetRestTablesText();
  // Both numbers lie before offset 28, where the text starts, so asking for at least 28 bytes
  // keeps the reads at 20 and 24 inside the record. A record of 27 bytes has only its length
  // listed.
  if (rest == nullptr || !rest->IsShown() || data == nullptr || length < kProgressText) return;
  list_.Add("rest tables shown: " + match::RestTablesText(notify::WordAt(data, kProgressTables),
                                                          notify::WordAt(data, kProgressPlaces)));
}

void CProbeGameFrame::OpenShopForClothes(int character_id) {
  list_.Printf("OpenShopForClothes character=%d", character_id);
  CGameFrame::OpenShopForClothes(character_id);
}

void CProbeGameFrame::OnSelectedPlayerCommand(int user_id) {
  list_.Printf("OnSelectedPlayerCommand user=%d", user_id);
  CGameFrame::OnSelectedPlayerCommand(user_id);
}

void CProbeGameFrame::OnPlayerBoardClick(int user_id, int x, int y) {
  list_.Printf("OnPlayerBoardClick user=%d x=%d y=%d", user_id, x, y);
  CGameFrame::OnPlayerBoardClick(user_id, x, y);
}

void CProbeGameFrame::HidePlayerDetail(int user_id) {
  list_.Printf("HidePlayerDetail user=%d", user_id);
  CGameFrame::HidePlayerDetail(user_id);
}

void CProbeGameFrame::ShowPlayerDetailAt(int user_id, int x, int y) {
  // The panel's placements reach standard output in a real window too.
  list_.AddToOutput("ShowPlayerDetailAt user=" + std::to_string(user_id) +
                    " x=" + std::to_string(x) + " y=" + std::to_string(y));
  CGameFrame::ShowPlayerDetailAt(user_id, x, y);
  // Listed after the base call, so the line gives the panel's place as that call left it, next to
  // the x and y asked for above.
  ListDetailPanel();
}

void CProbeGameFrame::ShowPlayerDetailBesideList(int user_id, int pinned) {
  list_.AddToOutput("ShowPlayerDetailBesideList user=" + std::to_string(user_id) +
                    " pinned=" + std::to_string(pinned));
  CGameFrame::ShowPlayerDetailBesideList(user_id, pinned);
  // The request names no position, so this line is what tells where the panel ended up.
  ListDetailPanel();
}

// Without a panel there is no line at all, while a hidden panel is still listed with its place and
// shown=0.
void CProbeGameFrame::ListDetailPanel() {
  const CCanvas* panel = GetPlayerDetailPanel();
  if (panel == nullptr) return;
  char line[96];
  // The fixed text takes 45 characters, which leaves 50 for the five numbers, ten for each.
  // snprintf would cut a longer line short and still end it with a zero.
  std::snprintf(line, sizeof line, "detail panel left=%d top=%d right=%d bottom=%d shown=%d",
                static_cast<int>(panel->GetLeft()), static_cast<int>(panel->GetTop()),
                static_cast<int>(panel->GetRight()), static_cast<int>(panel->GetBottom()),
                panel->IsShown());
  list_.AddToOutput(line);
}

void CProbeGameFrame::ShowAutoPlayAnimation(int on) {
  list_.Printf("ShowAutoPlayAnimation on=%d", on);
  CGameFrame::ShowAutoPlayAnimation(on);
}

void CProbeGameFrame::ShowMessageBox(const char* text, const ObjectMessage* ok,
                                     const ObjectMessage* cancel, int seconds, int style,
                                     const char* face) {
  // The words "ok" and "cancel" appear only when that message was given. With 10 seconds, style 0,
  // no face, an ok message and the text "x" the line is "ShowMessageBox seconds=10 style=0
  // face=(null) ok: x". The free text comes last, so whatever it holds cannot shift the fields
  // before it.
  list_.Add("ShowMessageBox seconds=" + std::to_string(seconds) +
            " style=" + std::to_string(style) + " face=" + Text(face) + (ok ? " ok" : "") +
            (cancel ? " cancel" : "") + ": " + Text(text));
  CGameFrame::ShowMessageBox(text, ok, cancel, seconds, style, face);
}

void CProbeGameFrame::ShowSessionEndBox(const char* text, int seconds, int style,
                                        const char* face) {
  list_.Add("ShowSessionEndBox seconds=" + std::to_string(seconds) +
            " style=" + std::to_string(style) + " face=" + Text(face) + ": " + Text(text));
  CGameFrame::ShowSessionEndBox(text, seconds, style, face);
}

void CProbeGameFrame::ShowSessionEndLinkBox(const char* text, const char* link_text,
                                            const char* link_value, int seconds, int style,
                                            const char* face, const char* ok_image,
                                            const char* cancel_image) {
  // The face and the two images are passed on but not listed.
  list_.Add("ShowSessionEndLinkBox seconds=" + std::to_string(seconds) +
            " style=" + std::to_string(style) + " link=" + Text(link_text) + " " +
            Text(link_value) + ": " + Text(text));
  CGameFrame::ShowSessionEndLinkBox(text, link_text, link_value, seconds, style, face, ok_image,
                                    cancel_image);
}

// The channel it plays on: 0 when the sound is missing or cannot play.
uint32_t CProbeGameFrame::PlaySound(const char* name, int loops, const ObjectMessage* notify) {
  // The base runs first here because the line includes the channel it returns.
  const uint32_t channel = CGameFrame::PlaySound(name, loops, notify);
  list_.Add("PlaySound " + Text(name) + " loops=" + std::to_string(loops) +
            " channel=" + std::to_string(channel));
  return channel;
}

void CProbeGameFrame::ShowPlayerDetail(const SeatRecord& record) {
  // Only the user is listed here; the panel's place is listed by the two overrides that are given
  // a position or a pinned flag.
  list_.Printf("ShowPlayerDetail user=%d", record.userId);
  CGameFrame::ShowPlayerDetail(record);
}

void CProbeGameFrame::ShowSystemBoard(const char* text, uint32_t colour, int size) {
  // The colour is written in decimal, so 0x0000FF appears as 255.
  list_.Add("ShowSystemBoard colour=" + std::to_string(colour) + " size=" + std::to_string(size) +
            ": " + Text(text));
  CGameFrame::ShowSystemBoard(text, colour, size);
}

// ---- Seats ---------------------------------------------------------------------------------

void CProbeGameFrame::OnRandomSeated() {
  list_.Add("OnRandomSeated");
  CGameFrame::OnRandomSeated();
  RedrawSeats();
}

void CProbeGameFrame::OnPlayerSeated(SeatRecord& record) {
  // The fields are read before the base gets the record, which it may change, so the line tells
  // what arrived. sizeof gives the full size of the name only while that field is an array.
  list_.Add("OnPlayerSeated user=" + std::to_string(record.userId) +
            " chair=" + std::to_string(record.chair) +
            " name=" + std::string(plat::FieldText(record.name, sizeof record.name)));
  CGameFrame::OnPlayerSeated(record);
  RedrawSeats();
}

void CProbeGameFrame::OnPlayerLeftSeat(SeatRecord& record) {
  // Listed first for the same reason: the base takes the record by a reference it can write
  // through, and the line must still name the user and chair that were left.
  list_.Printf("OnPlayerLeftSeat user=%d chair=%d", record.userId, record.chair);
  CGameFrame::OnPlayerLeftSeat(record);
  RedrawSeats();
}

void CProbeGameFrame::OnLookOnJoined(const LookOnRecord& record) {
  // Onlookers coming and going do not cause the seats to be drawn again, unlike players.
  list_.Printf("OnLookOnJoined user=%d chair=%d", record.userId, record.chair);
  CGameFrame::OnLookOnJoined(record);
}

void CProbeGameFrame::OnLookOnLeft(LookOnRecord& record) {
  list_.Printf("OnLookOnLeft user=%d chair=%d", record.userId, record.chair);
  CGameFrame::OnLookOnLeft(record);
}

void CProbeGameFrame::OnTableChanged() {
  list_.Add("OnTableChanged");
  CGameFrame::OnTableChanged();
  RedrawSeats();
}

void CProbeGameFrame::OnSilverChanged(const void* data, size_t length) {
  list_.Printf("OnSilverChanged length=%zu", length);
  CGameFrame::OnSilverChanged(data, length);
  // Drawn again after the base has taken the new amounts, so the seats do not keep showing the
  // earlier state.
  RedrawSeats();
}

void CProbeGameFrame::OnPlayerNames(const void* data, size_t length) {
  list_.Printf("OnPlayerNames length=%zu", length);
  CGameFrame::OnPlayerNames(data, length);
  // The names need the same order: the base handles the record first, then the seats are drawn.
  RedrawSeats();
}
