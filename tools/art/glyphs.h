// tools/art/glyphs.h -- the two letter sets of the intro artwork: a 5 x 7 bitmap font for the
// captions and stroked capitals for the title.
#pragma once

#include <cmath>
#include <vector>

namespace art {

// 5 x 7 caption glyphs: '#' is ink. Only the characters the captions use.
struct SmallGlyph {
    char ch;
    const char* rows[7];
};

inline const SmallGlyph kSmallFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'\'', {"..#..", "..#..", ".#...", ".....", ".....", ".....", "....."}},
};

inline const SmallGlyph* find_small_glyph(char ch) {
    for (const SmallGlyph& g : kSmallFont) {
        if (g.ch == ch) return &g;
    }
    return nullptr;
}

// Title capitals as strokes in a unit box: u across (0 left, 1 right), v down (0 top, 1 bottom).
struct Point {
    double u, v;
};
using Stroke = std::vector<Point>;
struct BigLetter {
    char ch;
    double width;  // of the box, as a share of a full letter's width
    std::vector<Stroke> strokes;
};

// Points along an ellipse arc from angle a0 to a1 (degrees; 0 points right, 90 down).
inline Stroke arc(double cu, double cv, double ru, double rv, double a0, double a1) {
    Stroke s;
    const int steps = 18;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * i / steps) * 3.14159265358979 / 180.0;
        s.push_back({cu + ru * std::cos(a), cv + rv * std::sin(a)});
    }
    return s;
}

inline Stroke join(Stroke a, const Stroke& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The upper bowl of P and R: out from the stem at the top, round, and back to the stem.
inline Stroke bowl() {
    return join(join(Stroke{{0, 0}, {0.6, 0}}, arc(0.6, 0.25, 0.4, 0.25, -90, 90)),
                Stroke{{0.6, 0.5}, {0, 0.5}});
}

inline std::vector<BigLetter> big_letters() {
    return {
        {'F', 0.85, {{{0, 1}, {0, 0}, {1, 0}}, {{0, 0.47}, {0.75, 0.47}}}},
        {'E', 0.85, {{{1, 0}, {0, 0}, {0, 1}, {1, 1}}, {{0, 0.47}, {0.78, 0.47}}}},
        {'R', 1.0, {{{0, 1}, {0, 0}}, bowl(), {{0.45, 0.5}, {1, 1}}}},
        {'N', 1.0, {{{0, 1}, {0, 0}, {1, 1}, {1, 0}}}},
        {'L', 0.85, {{{0, 0}, {0, 1}, {1, 1}}}},
        {'A', 1.1, {{{0, 1}, {0.5, 0}, {1, 1}}, {{0.22, 0.64}, {0.78, 0.64}}}},
        {'S',
         1.0,
         {join(arc(0.5, 0.25, 0.5, 0.25, -25, -270), arc(0.5, 0.75, 0.5, 0.25, -90, 155))}},
        {'P', 1.0, {{{0, 1}, {0, 0}}, bowl()}},
        {'I', 0.0, {{{0, 0}, {0, 1}}}},
        {'T', 1.0, {{{0, 0}, {1, 0}}, {{0.5, 0}, {0.5, 1}}}},
    };
}

}  // namespace art
