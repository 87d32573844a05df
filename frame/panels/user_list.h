// CUserListBar: the bar "UserListBar" of the side panel outside match mode. It keeps the
// column definitions, draws the column header, and holds the list control with a vertical and
// a horizontal scroll bar; it scrolls the list by rows (vertically) and by 10 pixels
// (horizontally) and refills it from the application's seat and spectator tables.
//
// CUserListCtrl: the rows themselves (the seated players, then the spectators, then empty
// rows), the row under the pointer highlighted, and the player menu: details, the look-on
// permission (whether a spectator may watch the own cards), calling a player and copying a
// name.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/ui/ui_object.h"
#include "frame/records/seat_records.h"

class CCanvas;
class CPanelMenu;
class CPanelScrollBar;
struct InputState;
struct UserListColumn;

// The list control's messages, sent to itself by its canvas and its menu; the point is in
// the input record of p2.
inline constexpr int32_t UIMSG_LIST_CLICK = 1052;
inline constexpr int32_t UIMSG_LIST_RCLICK = 1053;
inline constexpr int32_t UIMSG_LIST_COPY_NAME = 1054;
inline constexpr int32_t UIMSG_LIST_CLOSE_MENU = 1055;
inline constexpr int32_t UIMSG_LIST_DETAILS = 1056;
inline constexpr int32_t UIMSG_LIST_CALL_PLAYER = 1057;
inline constexpr int32_t UIMSG_LIST_ENTER = 1058;
inline constexpr int32_t UIMSG_LIST_LEAVE = 1059;
inline constexpr int32_t UIMSG_LIST_SEPARATOR = 1060;
inline constexpr int32_t UIMSG_LIST_HOVER = 1061;
inline constexpr int32_t UIMSG_LIST_TOGGLE_LOOKON = 1062;

// A column: what it shows (kinds 0-8), its width and its header text.
struct UserListColumnRecord {
  int kind = 0;
  int width = 0;
  std::string title;
  int reserved[3] = {0, 0, 0};
};

// A row: the player's record (user id 0: an empty row), its stripe (1 or 2), a word that
// stays 0 and whether the pointer is over it.
struct UserListRow {
  SeatRecord player;
  int32_t stripe;
  int32_t reserved;
  int32_t hovered;
};

class CUserListCtrl : public CUIObject {
 public:
  static constexpr int kMenuWidth = 162;
  static constexpr int kMenuItemHeight = 30;
  static constexpr int kMenuFontSize = 12;
  // The menu's items.
  enum : int {
    kItemName = 0,
    kItemDetails,
    kItemSilver,
    kItemScore,
    kItemLevel,
    kItemLookOn,
    kItemCall,
    kItemCopy,
  };

  int OnMessage(const ObjectMessage& msg) override;

  // Slots in this order.
  // A w x h canvas as the body, its pointer events told to the control.
  virtual void Create(int width, int height);
  virtual void BuildPopupMenu();
  // The selection, with "SndSelectBlock".
  virtual void SelectRow(int index);
  // x or y below 0: beside the control's right edge at its top; else at the point, kept
  // inside the side panel. The items are filled for the selected row.
  virtual void ShowPopupMenu(int show, int x, int y);
  virtual void ClearRows();
  virtual void SetColumns(const std::vector<UserListColumnRecord>* columns) { columns_ = columns; }
  virtual int AddRow(const UserListRow& row);
  virtual void RedrawRows();
  virtual void DrawRow(int index);
  virtual void Resize(int width, int height);
  // The row at the point, -1 off the control; the index may lie past the last row.
  virtual int HitTestRow(int x, int y);
  // Empty text or 0 for an index out of range.
  virtual const char* GetRowName(int index) const;
  virtual int GetRowUserID(int index) const;
  virtual int GetRowAvatar(int index) const;
  virtual int GetRowSilver(int index) const;
  virtual int GetRowScore(int index) const;
  virtual const char* GetRowLevelName(int index) const;

  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  int GetRowHeight();
  const UserListRow* GetRow(int index) const;
  int GetSelectedRow() const { return selected_; }
  int GetHoveredRow() const { return hovered_; }
  CPanelMenu* GetMenu() const { return menu_; }
  CCanvas* GetCanvas() const { return canvas_; }
  bool IsLookOnAllowed(int user_id) const { return allowed_.count(user_id) != 0; }
  void ClearLookOnPermissions() { allowed_.clear(); }
  void DropLookOnPermission(int user_id) { allowed_.erase(user_id); }

 protected:
  // A row with a user id at the point of the input record; -1 otherwise.
  int UserRowAt(const InputState* state);
  void HideMenu();
  void ShowDetails(int index);
  void CallPlayer();
  void ToggleLookOn();
  void CopyName();
  void Hover(int index);
  void FillMenuItems();

 private:
  bool ValidRow(int index) const { return index >= 0 && index < GetRowCount(); }
  void DrawCells(const SeatRecord& player, int top);

  std::vector<UserListRow> rows_;
  int selected_ = -1;
  int hovered_ = -1;
  const std::vector<UserListColumnRecord>* columns_ = nullptr;
  CCanvas* canvas_ = nullptr;
  CPanelMenu* menu_ = nullptr;
  std::unordered_set<int> allowed_;  // spectators who may watch the own cards
};

class CUserListBar : public CUIObject {
 public:
  static constexpr int kScrollBarLength = 100;
  static constexpr int kHorizontalStep = 10;
  static constexpr int kExtraRows = 3;  // rows beyond the chairs, at least

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // Slots in this order.
  // Needs "SystemUserListBar" (the header) and "UserListBlock" (a row); without the header
  // it tells the engine's error address and stays empty.
  virtual void Create();
  virtual void Layout();
  virtual int AddColumn(const UserListColumn& column);
  virtual int AddColumnFields(int kind, int width, const char* title, int reserved1, int reserved2,
                              int reserved3);
  // The rows again from the application's tables.
  virtual void FillRows();
  virtual void DrawHeader();
  virtual CUserListCtrl* GetListCtrl() { return list_; }
  // The used seats and the spectators, at least the chairs + 3.
  virtual int GetRowCount();
  virtual void ScrollLeft();
  virtual void ScrollRight();
  virtual void ScrollUp();
  virtual void ScrollDown();
  // record: {position, page, total}; vertical 1 or 0.
  virtual void OnScrollBarMoved(const double* record, int vertical);

  int GetTotalWidth() const { return totalWidth_; }
  int GetColumnCount() const { return static_cast<int>(columns_.size()); }
  const std::vector<UserListColumnRecord>& GetColumns() const { return columns_; }
  CCanvas* GetHeader() const { return header_; }
  CCanvas* GetUpperCorner() const { return upperCorner_; }
  CCanvas* GetLowerCorner() const { return lowerCorner_; }
  CPanelScrollBar* GetVerticalBar() const { return vbar_; }
  CPanelScrollBar* GetHorizontalBar() const { return hbar_; }

 protected:
  // The list control the bar makes (tests give their own).
  virtual CUserListCtrl* MakeListCtrl() { return new CUserListCtrl; }

 private:
  CPanelScrollBar* MakeScrollBar(int vertical);
  // The list and the header clipped to their places, the list's top-left corner at
  // (L, T + header height).
  void PlaceList();
  // The bars' ranges for the list's size, the positions kept inside them, told to the bar.
  void SetRanges();
  int HeaderHeight();
  int RowHeight();
  int VerticalBarWidth() const;
  int HorizontalBarHeight() const;
  void ScrollBy(CPanelScrollBar* bar, int delta, double total, bool up);

  std::vector<UserListColumnRecord> columns_;
  int totalWidth_ = 0;
  CUserListCtrl* list_ = nullptr;
  CCanvas* header_ = nullptr;
  CCanvas* upperCorner_ = nullptr;  // above the vertical bar
  CCanvas* lowerCorner_ = nullptr;  // between the bars
  CPanelScrollBar* hbar_ = nullptr;
  CPanelScrollBar* vbar_ = nullptr;
};
