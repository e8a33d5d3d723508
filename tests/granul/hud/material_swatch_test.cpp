// Every swatch of the material menu carries a light rim, so the darkest materials stand out
// from the dark menu, while the swatch itself keeps the world's colour.
#include "granul/lab/lab.h"
#include "hud/hud_fixture.h"

using engine::ui::Control;
using engine::ui::Panel;

namespace {
float luminance(engine::Rgba c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
}  // namespace

TEST_F(HudFixture, EverySwatchHasALightOutlineOverItsUnchangedColour) {
  g->lab.lab_custom_data()[1].c1 = Color{0.02f, 0.02f, 0.03f, 1};  // a near-black lab material
  g->_update_lab_preview(1);
  g->_update_custom_mats_in_material_grid();
  engine::ui::flush_freed_controls();
  int swatches = 0;
  for (const auto& entry : find("MaterialGrid")->children()) {
    auto* icon = entry->find_as<Panel>("IconBox");
    if (!icon) continue;  // the header
    ++swatches;
    auto* outline = entry->find_as<Panel>("SwatchOutline");
    ASSERT_NE(outline, nullptr) << entry->name;
    Control* area = icon->parent();
    ASSERT_EQ(outline->parent(), area) << entry->name;
    // Drawn over the swatch (and a lab preview in it), under the selection frame.
    EXPECT_GT(outline->index_in_parent(), icon->index_in_parent()) << entry->name;
    EXPECT_LT(outline->index_in_parent(), area->find("Overlay")->index_in_parent()) << entry->name;
    EXPECT_EQ(outline->global_rect().w, icon->global_rect().w);
    EXPECT_EQ(outline->mouse_filter, engine::ui::MouseFilter::IGNORE);
    const engine::StyleBox& rim = outline->style;
    EXPECT_EQ(rim.bg.a, 0.0f) << "a rim only: the swatch shows through";
    EXPECT_GE(rim.border_left, 1.0f);
    EXPECT_EQ(rim.border_left, rim.border_bottom);
    EXPECT_GT(luminance(rim.border_color), 0.7f) << entry->name;
    EXPECT_GE(rim.border_color.a, 0.5f);
    if (entry->has_meta("mat_id") && !entry->get_meta<bool>("is_custom", false)) {
      const int id = static_cast<int>(entry->get_meta<std::int64_t>("mat_id", 0));
      const Color c = g->mat_colors_1[static_cast<std::size_t>(id)];
      EXPECT_EQ(icon->style.bg, (engine::Rgba{c.r, c.g, c.b, c.a})) << entry->name << ": the world's colour";
    }
  }
  EXPECT_EQ(swatches, 1 + 22 + 11) << "the lab material, the built-in and the upcoming entries";
  // The darkest of them are the ones the rim is for.
  for (const char* name : {"Mat_petro", "Mat_obisid", "Mat_custom_1"}) {
    auto* icon = find(name)->find_as<Panel>("IconBox");
    EXPECT_LT(luminance(icon->style.bg), 0.12f) << name;
  }
}
