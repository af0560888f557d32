#pragma once

// What a host's user would notice: a window that takes longer than this to close, an
// instance that takes longer to delete. Instrumented and emulated builds run everything a
// few times slower, and get bounds scaled to match.
namespace TimeBounds
{
#if defined(TANDREL_TESTS_EMULATED) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double slowdown = 4.0;
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr double slowdown = 4.0;
 #else
constexpr double slowdown = 1.0;
 #endif
#else
constexpr double slowdown = 1.0;
#endif

constexpr double editorCloseMs = 250.0 * slowdown;
constexpr double instanceDeletionMs = 500.0 * slowdown;
constexpr double noticeDialogCloseMs = 250.0 * slowdown;
} // namespace TimeBounds
