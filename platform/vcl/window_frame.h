// The frame a window manager usually puts around a top-level window at 96
// pixels per inch: a sizing border on every side and a caption bar on top.
// A form's designed size includes it, so its client area is what is left.
#pragma once

struct TWindowFrame {
    static constexpr int Border = 4;
    static constexpr int CaptionBar = 19;
    static constexpr int Width = 2 * Border;
    static constexpr int Height = 2 * Border + CaptionBar;
};
