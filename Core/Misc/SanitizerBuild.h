#pragma once

// VELKO_SANITIZER_HEAP is 1 when the address or thread sanitizer replaces the
// heap. gcc announces them through __SANITIZE_*__, clang only through
// __has_feature.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VELKO_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELKO_SANITIZER_HEAP 1
#endif
#endif
#ifndef VELKO_SANITIZER_HEAP
#define VELKO_SANITIZER_HEAP 0
#endif
