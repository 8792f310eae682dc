// Text for both hosts: a family name is resolved once through fontconfig (with
// the device's UI faces mapped to a Japanese-capable Gothic, since the menus and
// the name dialog are Japanese), the face is kept open, and FreeType renders a
// line of UTF-16 text into an 8-bit coverage mask.
#pragma once

#include <memory>

#include "platform/core/platform.h"

namespace tanrok::host {

class FontRenderer {
public:
    FontRenderer();
    ~FontRenderer();
    FontRenderer(const FontRenderer&) = delete;
    FontRenderer& operator=(const FontRenderer&) = delete;

    // Reads fontconfig's configuration and caches on a thread of its own, so that
    // a host can do its other start-up work meanwhile; the first font request
    // waits for it. Without this call the first request reads them itself.
    void prepare_in_background();

    bool metrics(const FontRequest& font, FontMetrics& metrics);
    // mask.alpha keeps its storage between calls, so a caller that reuses one mask
    // does not allocate for lines no larger than before.
    bool rasterize(const FontRequest& font, std::u16string_view text, TextMask& mask);

    // The file fontconfig chose for a family, for diagnostics and tests.
    std::string resolved_file(const FontRequest& font);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tanrok::host
