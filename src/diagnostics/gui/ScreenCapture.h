#pragma once

#include <QString>

struct LaunchContext;

// "--store-shot" and "--snapshots": screens of the running program as PNG files. Both put the
// Tasks layout preference back as they found it before the run ends.
namespace ScreenCapture {

// Sizes the window (STORESHOT_W × 800), shows `screen`, and 3.5 s later writes the window, or
// the sheet open on it, to `path`; then the run ends. Looks for a window 21 times, 0.3 s apart.
void storeShot(const LaunchContext& context, const QString& screen, const QString& path, int attempt);

// One image per screen into `folder`, 1.2 s apart; then the run ends.
void snapshots(const LaunchContext& context, const QString& folder);

} // namespace ScreenCapture
