// CFacePicker: the grid of chat faces above the chat input. Each cell shows a face's still
// image ("lmfs" + its image code); pointing at a face previews its animation ("lmf" + code)
// with its insert code; a left click hands the insert code to the side panel to send or
// insert, a right click to insert only. The last two cells of every page hold the paging
// buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ui/ui_object.h"
#include "frame/panels/sub_system_messages.h"

class CCanvas;
class CImageButton;
class CImageSprite;

// To the picker, from its paging buttons.
inline constexpr int32_t UIMSG_FACES_PREV_PAGE = 19840384;
inline constexpr int32_t UIMSG_FACES_NEXT_PAGE = 19840385;
// To "SubSystem" (UIMSG_SUBSYS_FACE_PICKED, UIMSG_SUBSYS_FACE_INSERT): p1 the face's insert
// code (a text readable while the call lasts), p2 the press's input state.

class CFacePicker : public CUIObject {
 public:
  struct Face {
    std::string image_code;
    std::string insert_code;
    int number = 0;
  };
  static constexpr const char* kStillPrefix = "lmfs";
  static constexpr const char* kAnimationPrefix = "lmf";
  static constexpr const char* kPrevPageImage = "lmf向前翻页";
  static constexpr const char* kNextPageImage = "lmf向后翻页";
  static constexpr uint32_t kGridLineColor = 0xE1E1E1;
  static constexpr int kPreviewSize = 64;
  static constexpr int kPreviewPictureSize = 48;

  // The grid of columns x rows cells of cell_size pixels with margin pixels around each;
  // nothing without columns or rows. Without a face cell the picker hides.
  virtual void Create(int columns, int rows, int cell_size, int margin);
  virtual void AddFace(const char* image_code, const char* insert_code, int number);
  virtual void DrawPage();
  // The grid at that size, back on page 0 and drawn.
  virtual void SetGrid(int columns, int rows);
  // The preview of the face under (x, y), relative to the picker's top-left corner.
  virtual void ShowPreview(int x, int y);
  virtual void OnCellClick(int x, int y, intptr_t input_state = 0);
  virtual void OnCellRightClick(int x, int y, intptr_t input_state = 0);
  // Stops the preview's animation, then hides.
  void Hide() override;
  int OnMessage(const ObjectMessage& msg) override;

  int GetFacesPerPage() const { return columns_ * rows_ - 2; }
  int GetPitch() const { return cell_size_ + 2 * margin_; }
  int GetPage() const { return page_; }
  int GetPageCount() const { return page_count_; }
  const std::vector<Face>& GetFaces() const { return faces_; }
  CCanvas* GetGrid() const { return grid_; }
  CCanvas* GetHoverFrame() const { return hover_; }
  CCanvas* GetPreviewCanvas() const { return preview_canvas_; }
  CImageSprite* GetPreviewPicture() const { return preview_picture_; }
  CImageButton* GetPrevButton() const { return prev_; }
  CImageButton* GetNextButton() const { return next_; }
  // The timed event of the preview's animation (0: none running).
  uint64_t GetPreviewAnimation() const { return preview_animation_; }

 private:
  // The face index under (x, y), or -1 outside the face cells of this page.
  int FaceAt(int x, int y) const;
  CImageButton* MakePageButton(const char* image, int32_t message);
  void StopPreview();
  // One pitch inside a corner the pointer is away from.
  void PlacePreview(int column, int row);
  void SendFace(int32_t type, int x, int y, intptr_t input_state);

  std::vector<Face> faces_;
  int columns_ = 0;
  int rows_ = 0;
  int cell_size_ = 32;
  int margin_ = 0;
  int page_ = 0;
  int page_count_ = 0;
  int last_hovered_ = -1;
  CCanvas* grid_ = nullptr;
  CCanvas* hover_ = nullptr;
  CCanvas* preview_canvas_ = nullptr;
  CImageSprite* preview_picture_ = nullptr;
  CImageButton* prev_ = nullptr;
  CImageButton* next_ = nullptr;
  uint64_t preview_animation_ = 0;
};
