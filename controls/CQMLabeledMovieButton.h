// A CQMMovieButton with a caption in a bitmap font centred over its picture. A copy of it
// is the plain button, without the caption.
#pragma once

#include "controls/CQMMovieButton.h"

#include "controls/CQMTextDisplay.h"

class CQMLabeledMovieButton : public CQMMovieButton
{
  public:
    static constexpr size_t kLabelSize = 64; // longer labels are cut to 63 characters

    CQMLabeledMovieButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                          VSTGUI::int32 tag, VSTGUI::CBitmap* background, CGlyphrackResource* font,
                          const char* label);
    ~CQMLabeledMovieButton() override;

    // The button's picture, then the caption.
    void draw(VSTGUI::CDrawContext* context) override;
    virtual void setLabel(const char* newLabel);

  private:
    CQMLabeledMovieButton(const CQMLabeledMovieButton&) = delete;

    CQMTextDisplay* caption;
    char label[kLabelSize];
};
