#pragma once

#include "device/UnitShape.h"
#include "gui/XView.h"

#include <array>
#include <cstdint>

class FilterPanel;

/** The strip of one output's five band panels in the output equaliser window: transparent, it
    builds its FilterPanels (150 by 159 pixels, 155 apart) when its style is first applied, that is
    when the window adds it. Main thread only. */
class ChannelPanel final : public XView
{
public:
    static constexpr int32_t kBandPitch = 155;
    static constexpr int32_t kBandWidth = 150;
    static constexpr int32_t kBandHeight = 159;

    explicit ChannelPanel(int32_t output);
    ~ChannelPanel() override;

    void ApplyStyle() override;

    int32_t GetOutput() const { return output; }
    /** The band's panel (0..4); null before the build or outside. */
    FilterPanel* GetBandPanel(int32_t band) const;

private:
    const int32_t output;
    std::array<FilterPanel*, UnitShape::kOutputEqBandCount> bandPanels{}; // child views
};
