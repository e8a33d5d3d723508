#pragma once
// The lab tutorial's highlight on screen (game/lab_tutorial.cpp); the tutorial's progress is the
// lab's (lab/lab.h).
#include <vector>

namespace engine::ui {
class Control;
}

struct LabViewState {
  // The dim pieces of the tutorial highlight on screen.
  std::vector<engine::ui::Control*> tutorial_rects;
  // The step-1 pencil and where its bob starts (it moves with the frame clock).
  engine::ui::Control* _lab_pencil = nullptr;
  float _lab_pencil_top = 0;
  // The window size the highlight was measured in; a new size measures it again.
  float _lab_highlight_w = 0, _lab_highlight_h = 0;
};
