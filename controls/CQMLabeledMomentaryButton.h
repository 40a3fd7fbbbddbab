// A CMomentaryButton with a caption in a bitmap font centred over its picture. A copy of it
// is the plain button, without the caption.
#pragma once

#include "controls/CMomentaryButton.h"

#include "controls/CQMTextDisplay.h"

class CQMLabeledMomentaryButton : public CMomentaryButton
{
  public:
    static constexpr size_t kLabelSize = 64; // longer labels are cut to 63 characters

    CQMLabeledMomentaryButton(const VSTGUI::CRect& size, VSTGUI::CControlListener* listener,
                              VSTGUI::int32 tag, VSTGUI::CBitmap* background,
                              CGlyphrackResource* font, const char* label);
    ~CQMLabeledMomentaryButton() override;

    // The button's picture, then the caption.
    void draw(VSTGUI::CDrawContext* context) override;
    virtual void setLabel(const char* newLabel);

  private:
    CQMLabeledMomentaryButton(const CQMLabeledMomentaryButton&) = delete;

    CQMTextDisplay* caption;
    char label[kLabelSize];
};
