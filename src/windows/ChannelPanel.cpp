/*
 * Builds one output's row of equaliser band panels on its first ApplyStyle, one FilterPanel per
 * band placed kBandPitch apart; later calls only restyle.
 */
#include "windows/ChannelPanel.h"

#include "device/UnitShape.h"
#include "windows/FilterPanel.h"

ChannelPanel::ChannelPanel(int32_t outputIndex) : output(outputIndex)
{
    SetTransparent(true);
}

ChannelPanel::~ChannelPanel() = default;

FilterPanel* ChannelPanel::GetBandPanel(int32_t band) const
{
    return band >= 0 && band < UnitShape::kOutputEqBandCount ? bandPanels[band] : nullptr;
}

void ChannelPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // A filled first slot means the panels already exist, so later restyles add no second set of
    // children.
    if (bandPanels[0] != nullptr)
        return;
    for (int32_t band = 0; band < UnitShape::kOutputEqBandCount; ++band)
    {
        auto* panel = new FilterPanel(band, output);
        panel->SetFrame(XRect(kBandPitch * band, 0, kBandPitch * band + kBandWidth, kBandHeight));
        AddChild(panel);
        bandPanels[band] = panel;
    }
}
