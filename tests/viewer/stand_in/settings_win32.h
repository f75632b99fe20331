// What a test asks of the stand-in engine, read at each use from the
// environment variable WENDLE_STAND_IN: "key=value" pairs separated by ';'.
//   ledger=PATH         file the stand-in appends its object ledger to
//   completion=immediate  every asynchronous call is complete when it returns
//   completion=thread   (default) completed later on a thread of its own
//   delay=MS            how long such a thread waits first (default 30)
//   delay-render=MS     the same for page renders only
//   fail=STEP:HRESULT   STEP fails with the code (hex 0x... or decimal);
//                       STEP is factory, open, load, render, decode or pixels
//   fail-page=N         only renders of the zero-based page N fail
//   cancel=STEP         STEP ends as Canceled
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wendle::stand_in {

struct Settings {
    std::wstring ledger;
    bool immediate = false;
    DWORD delay = 30;
    std::optional<DWORD> renderDelay;
    std::string failStep;
    HRESULT failCode = S_OK;
    std::optional<std::uint32_t> failPage;
    std::string cancelStep;
};

Settings CurrentSettings();

// The code a step is set to fail with; page only for renders.
std::optional<HRESULT> FailureAt(std::string_view step, std::optional<std::uint32_t> page = std::nullopt);
bool CanceledAt(std::string_view step);

}  // namespace wendle::stand_in
