// The replay file chooser, drawn by the engine: the ".vrrep" files of the replay folder and
// its subfolders, newest first, one per row, kRows at a time (the wheel scrolls). A click
// selects a row; a double click or OK opens it, Cancel closes the chooser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ui/ui_object.h"

class CCanvas;

struct ReplayFileEntry {
  std::string path;      // GBK
  std::string name;      // GBK, the file name without its folder
  int64_t modified = 0;  // file-clock ticks: only compared
};

// The ".vrrep" files (any case) under the folder (GBK), newest first, then by name.
std::vector<ReplayFileEntry> ListReplayFiles(const std::string& folder);

class CReplayChooser : public CUIObject {
 public:
  static constexpr int kWidth = 420;
  static constexpr int kRowHeight = 20;
  static constexpr int kRows = 10;
  static constexpr int kListTop = 28;
  static constexpr int kHeight = kListTop + kRows * kRowHeight + 40;
  using OpenFile = std::function<void(const std::string& path)>;

  int OnCreate() override;
  int OnMessage(const ObjectMessage& msg) override;

  // Lists the folder and shows the chooser in the middle of the screen.
  void Open(const std::string& folder, OpenFile open);
  void Close();
  // The file of a point in chooser coordinates (-1: none), and the buttons' boxes.
  int RowAt(int x, int y) const;
  bool OnOkButton(int x, int y) const;
  bool OnCancelButton(int x, int y) const;
  // Selects a file by its index; Choose opens the selection, when there is one.
  void Select(int index);
  void Choose();
  // Moves the shown rows by `rows` files, within the list.
  void Scroll(int rows);
  int GetFirstShown() const { return first_; }

  const std::vector<ReplayFileEntry>& Files() const { return files_; }
  int GetSelection() const { return selection_; }
  CCanvas* GetCanvas() const { return canvas_; }

 private:
  void Draw();
  // The pointer of an input message in canvas coordinates.
  bool PointOf(const ObjectMessage& msg, int* x, int* y) const;

  CCanvas* canvas_ = nullptr;
  std::vector<ReplayFileEntry> files_;
  int selection_ = -1;
  int first_ = 0;  // the file in the top row
  OpenFile open_;
};
