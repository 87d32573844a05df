// The messages the card-table view ("MainGame") takes: its own buttons' clicks, the table
// events the frame forwards, and the phases and ends its timed events send it. The card
// pictures' pointer messages are in cardkit/sprite/card_messages.h. The frame's messages to
// "MainGame" keep the frame's numbers under the names of what the view does on them.
#pragma once

#include <cstdint>

#include "frame/gameframe/frame_messages.h"
#include "frame/ui_messages.h"

inline constexpr int32_t UIMSG_VIEW_ARRANGE_TABLE = UIMSG_VIEW_MATCH_GAME;
inline constexpr int32_t UIMSG_VIEW_ARRANGE_TABLE_AGAIN = UIMSG_VIEW_CANCEL_BOX;
inline constexpr int32_t UIMSG_VIEW_START_GAME = 80000004;
inline constexpr int32_t UIMSG_VIEW_ANSWER_VIEW_CARDS = 80000007;
inline constexpr int32_t UIMSG_VIEW_TABLE_INFO = UIMSG_TABLE_ENTER_WAITING;
inline constexpr int32_t UIMSG_VIEW_TABLE_STATE = UIMSG_TABLE_ENTER_RUNNING;
inline constexpr int32_t UIMSG_VIEW_PLAYER_ENTER = UIMSG_TABLE_PLAYER_ENTER;
inline constexpr int32_t UIMSG_VIEW_LOOKON_ENTER = UIMSG_TABLE_LOOKON_ENTER;
inline constexpr int32_t UIMSG_VIEW_PLAYER_LEAVE = UIMSG_TABLE_PLAYER_LEAVE;
inline constexpr int32_t UIMSG_VIEW_LOOKON_LEAVE = UIMSG_TABLE_LOOKON_LEAVE;
inline constexpr int32_t UIMSG_VIEW_TABLE_CHANGED = UIMSG_TABLE_RANDOM_SEATED;
inline constexpr int32_t UIMSG_VIEW_MATCH_SCORES = UIMSG_TABLE_MATCH_LIST;
inline constexpr int32_t UIMSG_VIEW_REFRESH_OWN_BOARD = 80000030;
inline constexpr int32_t UIMSG_VIEW_REFRESH_OWN_INFO = UIMSG_VIEW_MATCH_RESULT_END;
inline constexpr int32_t UIMSG_VIEW_STOP_CLOCK = UIMSG_VIEW_MATCH_RESULT_OPEN;
inline constexpr int32_t UIMSG_VIEW_HANDLED = UIMSG_VIEW_SETTINGS_PANEL;
inline constexpr int32_t UIMSG_VIEW_SOUND_SETTING = 80000077;
inline constexpr int32_t UIMSG_VIEW_CHANGE_TABLE = 80000093;
inline constexpr int32_t UIMSG_VIEW_NEXT_TABLE = 80000094;
inline constexpr int32_t UIMSG_VIEW_CLOCK_TICK = 80000098;
inline constexpr int32_t UIMSG_VIEW_DEAL = 80000099;
inline constexpr int32_t UIMSG_VIEW_DEAL_CARD = 80000100;
inline constexpr int32_t UIMSG_VIEW_DEAL_STEP_END = 80000101;
inline constexpr int32_t UIMSG_VIEW_BID_PHASE = 80000102;
inline constexpr int32_t UIMSG_VIEW_TRUMP_PHASE = 80000103;
inline constexpr int32_t UIMSG_VIEW_BOTTOM_PHASE = 80000104;
inline constexpr int32_t UIMSG_VIEW_PLAY_PHASE = 80000105;
inline constexpr int32_t UIMSG_VIEW_BOTTOM_SHOWN = 80000113;
inline constexpr int32_t UIMSG_VIEW_LAST_TRICK_SHOWN = 80000114;
inline constexpr int32_t UIMSG_VIEW_SCORE_CARDS_SHOWN = 80000115;
// Drags of the boxes: p2 is the input record, whose delta moves the box.
inline constexpr int32_t UIMSG_VIEW_DRAG_BID_BOX = 80000118;
inline constexpr int32_t UIMSG_VIEW_DRAG_CALL_TRUMP_BOX = 80000119;
inline constexpr int32_t UIMSG_VIEW_DRAG_SET_TRUMP_BOX = 80000120;
inline constexpr int32_t UIMSG_VIEW_DRAG_RESULT_BOX = 80000121;
inline constexpr int32_t UIMSG_VIEW_NEXT_GAME = 80000122;
// A press anywhere on the table (from the auto-play catcher); p2 is the input record.
inline constexpr int32_t UIMSG_VIEW_TABLE_PRESS = 80000123;
inline constexpr int32_t UIMSG_VIEW_SHOW_PORTRAIT = 80000124;  // p1: the character id
inline constexpr int32_t UIMSG_VIEW_HIDE_PORTRAIT = 80000125;
// A right press on the table (from the auto-play catcher); p2 is the input record.
inline constexpr int32_t UIMSG_VIEW_TABLE_RIGHT_PRESS = 80000132;
inline constexpr int32_t UIMSG_VIEW_FRAME_AUTO_PLAY = 80000176;

// The buttons' range: bidding, trump calls, the table buttons and the point bids.
inline constexpr int32_t UIMSG_VIEW_BUTTON_FIRST = 80000138;
inline constexpr int32_t UIMSG_VIEW_BUTTON_LAST = 80000173;
inline constexpr int32_t UIMSG_VIEW_BID_DOWN = 80000138;
inline constexpr int32_t UIMSG_VIEW_BID_UP = 80000139;
inline constexpr int32_t UIMSG_VIEW_BID_CONFIRM = 80000140;
inline constexpr int32_t UIMSG_VIEW_BID_PASS = 80000141;
inline constexpr int32_t UIMSG_VIEW_CALL_SPADES = 80000142;
inline constexpr int32_t UIMSG_VIEW_CALL_HEARTS = 80000143;
inline constexpr int32_t UIMSG_VIEW_CALL_CLUBS = 80000144;
inline constexpr int32_t UIMSG_VIEW_CALL_DIAMONDS = 80000145;
inline constexpr int32_t UIMSG_VIEW_CALL_CONFIRM = 80000146;
inline constexpr int32_t UIMSG_VIEW_SET_BOTTOM = 80000154;
inline constexpr int32_t UIMSG_VIEW_EXCHANGE = 80000155;
inline constexpr int32_t UIMSG_VIEW_NO_EXCHANGE = 80000156;
inline constexpr int32_t UIMSG_VIEW_THROW = 80000157;
inline constexpr int32_t UIMSG_VIEW_REMIND = 80000158;
inline constexpr int32_t UIMSG_VIEW_ASK_VIEW_CARDS = 80000159;
inline constexpr int32_t UIMSG_VIEW_ASK_VIEW_CARDS_ALT = 80000160;
inline constexpr int32_t UIMSG_VIEW_CHECK_RESULT = 80000161;
inline constexpr int32_t UIMSG_VIEW_RESULT_CLOSED = 80000162;
inline constexpr int32_t UIMSG_VIEW_RESULT_CONTINUE = 80000163;
inline constexpr int32_t UIMSG_VIEW_VIEW_BOTTOM = 80000164;
inline constexpr int32_t UIMSG_VIEW_LAST_TRICK = 80000165;
inline constexpr int32_t UIMSG_VIEW_VIEW_SCORE = 80000166;
inline constexpr int32_t UIMSG_VIEW_AUTO_PLAY = 80000167;
inline constexpr int32_t UIMSG_VIEW_CLOSE_WINDOW = 80000168;
inline constexpr int32_t UIMSG_VIEW_BID_POINTS_1 = 80000170;
inline constexpr int32_t UIMSG_VIEW_BID_POINTS_2 = 80000171;
inline constexpr int32_t UIMSG_VIEW_BID_POINTS_3 = 80000172;
inline constexpr int32_t UIMSG_VIEW_BID_POINTS_PASS = 80000173;

static_assert(UIMSG_VIEW_ARRANGE_TABLE == 80000002 && UIMSG_VIEW_TABLE_INFO == 80000011 &&
              UIMSG_VIEW_TABLE_CHANGED == 80000018 && UIMSG_VIEW_STOP_CLOCK == 80000053);
