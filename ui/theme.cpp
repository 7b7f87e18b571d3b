#include "ui/theme.h"

#include "ui/display/theme_colours.h"

namespace zelko {

namespace {

QColor Colour(std::uint32_t rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); }

}  // namespace

QPalette DarkPalette() {
  const DarkColours& c = kDarkColours;
  QPalette palette(Colour(c.button), Colour(c.window));
  const std::pair<QPalette::ColorRole, std::uint32_t> roles[] = {
      {QPalette::Window, c.window},
      {QPalette::WindowText, c.windowText},
      {QPalette::Base, c.base},
      {QPalette::AlternateBase, c.alternateBase},
      {QPalette::Text, c.text},
      {QPalette::Button, c.button},
      {QPalette::ButtonText, c.buttonText},
      {QPalette::BrightText, 0xFFFFFF},
      {QPalette::Highlight, c.highlight},
      {QPalette::HighlightedText, c.highlightedText},
      {QPalette::Link, c.link},
      {QPalette::LinkVisited, c.linkVisited},
      {QPalette::PlaceholderText, c.placeholder},
      {QPalette::ToolTipBase, c.button},
      {QPalette::ToolTipText, c.buttonText},
      {QPalette::Light, c.light},
      {QPalette::Midlight, c.midlight},
      {QPalette::Mid, c.mid},
      {QPalette::Dark, c.dark},
      {QPalette::Shadow, c.shadow},
  };
  for (const auto& [role, rgb] : roles) palette.setColor(role, Colour(rgb));
  for (const QPalette::ColorRole role :
       {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Disabled, role, Colour(c.disabledText));
  }
  return palette;
}

QColor WorkspaceColour(Theme theme, const QPalette& palette) {
  switch (theme) {
    case Theme::Classic: return Colour(kClassicWorkspace);
    case Theme::Dark: return Colour(kDarkColours.workspace);
    case Theme::System: return palette.color(QPalette::Dark);
  }
  return Colour(kClassicWorkspace);
}

}  // namespace zelko
