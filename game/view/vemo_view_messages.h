// The messages this game's table view ("MainGame") takes beyond the kit's: the settings
// panel's toggle, the plays its message relay hands it one at a time, and the game's own
// buttons. Every other message goes to the card-table kit's view.
#pragma once

#include <cstdint>

inline constexpr int32_t UIMSG_GAME_TOGGLE_SET_PANEL = 80000076;
// Queued through the view's message relay: p1 the payload envelope of a 368-byte play record.
inline constexpr int32_t UIMSG_GAME_QUEUED_FORCED_THROW = 80000107;
inline constexpr int32_t UIMSG_GAME_QUEUED_PLAY = 80000109;
// The game's buttons.
inline constexpr int32_t UIMSG_GAME_CALL_TRUMP = 80000211;
inline constexpr int32_t UIMSG_GAME_PASS_CALL = 80000212;
inline constexpr int32_t UIMSG_GAME_RETURN_CARDS = 80000213;
inline constexpr int32_t UIMSG_GAME_PAY_TRIBUTE = 80000214;
inline constexpr int32_t UIMSG_GAME_RETURN_TRIBUTE = 80000215;
inline constexpr int32_t UIMSG_GAME_PICK_TRIPLES = 80000217;
inline constexpr int32_t UIMSG_GAME_PICK_TRACTORS = 80000218;
inline constexpr int32_t UIMSG_GAME_PICK_510K = 80000219;
// The game flow: the game's end, queued through the relay behind the plays still waiting.
inline constexpr int32_t UIMSG_GAME_QUEUED_GAME_END = 80000116;
// The deal and the phases it leads to: the play phase after the bottom was dealt out, the
// face-up card's landing, the trump phase after the deal, one tick of the bottom deal-out.
inline constexpr int32_t UIMSG_GAME_BOTTOM_DEALT = 80000106;
inline constexpr int32_t UIMSG_GAME_OPEN_CARD_LANDED = 80000182;
inline constexpr int32_t UIMSG_GAME_TRUMP_PHASE = 80000183;
inline constexpr int32_t UIMSG_GAME_DEAL_BOTTOM_CARD = 80000216;
// Trump calling: the phases that follow a fixed trump, posted 2000 ms after it, and the
// watchdog of the next phase (p1 its serial).
inline constexpr int32_t UIMSG_GAME_RETURN_CARDS_PHASE = 80000184;
inline constexpr int32_t UIMSG_GAME_TRIBUTE_PHASE = 80000185;
inline constexpr int32_t UIMSG_GAME_BURY_PHASE = 80000186;
inline constexpr int32_t UIMSG_GAME_BOTTOM_DEALT_PHASE = 80000187;
inline constexpr int32_t UIMSG_GAME_PHASE_WATCHDOG = 80000192;
