#pragma once

#include <QMap>

// The heights the live text reports: its content (key 0) and the part of it that shows
// (key 1). A key reported twice keeps the later height. The text overflows when its content
// is taller than what shows, with half a point of slack for rounding; with nothing reported
// it does not.
struct LiveHeights {
    static constexpr int content = 0;
    static constexpr int visible = 1;

    QMap<int, double> heights;

    void report(int key, double height) { heights.insert(key, height); }
    void merge(const LiveHeights &later)
    {
        for (auto it = later.heights.cbegin(); it != later.heights.cend(); ++it)
            heights.insert(it.key(), it.value());
    }
    bool overflowing() const;
};
