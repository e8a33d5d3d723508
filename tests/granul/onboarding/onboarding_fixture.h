#pragma once
// A bare world with its HUD in a fresh data folder (a first run), with helpers for the overlays.
#include <gtest/gtest.h>

#include "granul/hud/hud.h"
#include "hud/hud_fixture.h"
#include "services/fake_plugins.h"

struct OnboardingFixture : HudFixture {
  fakes::LogCapture log;

  engine::ui::Control* overlay(const std::string& name) {
    g->hud.ui_tree()->layout();
    engine::ui::Control* c = g->hud.ui_root()->find(name);
    return c && engine::ui::control_alive(c) && g->hud.ui_tree()->root().is_ancestor_of(c) ? c : nullptr;
  }
  std::string text_of(const std::string& name) {
    auto* l = dynamic_cast<engine::ui::Label*>(find(name));
    return l ? l->text : "<no label " + name + ">";
  }
  void flush() {
    engine::ui::flush_freed_controls();
    g->hud.ui_tree()->layout();
  }
};
