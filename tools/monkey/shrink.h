#pragma once
// Delta debugging: the smallest subsequence of `items` (to one removal) for which
// `fails` still holds, tried until `deadline`; what has been found by then otherwise.

#include <chrono>
#include <functional>
#include <vector>

namespace monkey {

template <typename T>
std::vector<T> Shrink(std::vector<T> items, const std::function<bool(const std::vector<T>&)>& fails,
                      std::chrono::steady_clock::time_point deadline) {
  size_t parts = 2;
  while (items.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    size_t size = items.size(), step = (size + parts - 1) / parts;
    bool reduced = false;
    // Each complement first: removing one part at a time shrinks fastest on long runs.
    for (size_t start = 0; start < size && !reduced; start += step) {
      if (std::chrono::steady_clock::now() >= deadline) return items;
      std::vector<T> rest(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), items.begin() + static_cast<std::ptrdiff_t>(std::min(size, start + step)), items.end());
      if (!rest.empty() && fails(rest)) {
        items = std::move(rest);
        parts = std::max<size_t>(parts - 1, 2);
        reduced = true;
      }
    }
    if (reduced) continue;
    if (parts >= size) break;
    parts = std::min(parts * 2, size);
  }
  return items;
}

}  // namespace monkey
