// A small ProForma 2 mass calculator for the tests: residues, global fixed
// modifications (<[Name]@C>), an N-terminal modification ([Name]-), mods on a
// residue (K[Name]) or on a range ((KVLR)[+12.345]), several in a row, by
// Unimod name (a short list) or by signed mass. Returns the neutral
// monoisotopic mass, or a negative value for text it cannot read.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

namespace tessaline::testing {

inline double proformaMass(const std::string& text) {
  static const std::map<char, double> RESIDUES = {
      {'G', 57.02146},  {'A', 71.03711},  {'S', 87.03203},  {'P', 97.05276},  {'V', 99.06841},
      {'T', 101.04768}, {'C', 103.00919}, {'L', 113.08406}, {'I', 113.08406}, {'N', 114.04293},
      {'D', 115.02694}, {'Q', 128.05858}, {'K', 128.09496}, {'E', 129.04259}, {'M', 131.04049},
      {'H', 137.05891}, {'F', 147.06841}, {'R', 156.10111}, {'Y', 163.06333}, {'W', 186.07931},
      {'U', 150.95364}, {'O', 237.14773}};
  static const std::map<std::string, double> NAMES = {
      {"Acetyl", 42.010565},   {"Methyl", 14.01565},  {"Dimethyl", 28.0313},          {"Trimethyl", 42.04695},
      {"Phospho", 79.966331},  {"Oxidation", 15.994915}, {"Carbamidomethyl", 57.021464}};
  constexpr double WATER = 18.010563;
  std::map<char, double> fixed;
  std::size_t i = 0;
  // One [..] at i; returns its mass or NaN-like -1e9 when unreadable.
  auto modification = [&](double& mass) {
    const std::size_t close = text.find(']', i);
    if (text[i] != '[' || close == std::string::npos) return false;
    const std::string inside = text.substr(i + 1, close - i - 1);
    i = close + 1;
    if (!inside.empty() && (inside[0] == '+' || inside[0] == '-')) {
      char* end = nullptr;
      mass = std::strtod(inside.c_str(), &end);
      return *end == '\0';
    }
    const auto found = NAMES.find(inside);
    if (found == NAMES.end()) return false;
    mass = found->second;
    return true;
  };
  while (i < text.size() && text[i] == '<') {
    ++i;
    double mass = 0.0;
    if (!modification(mass) || text.compare(i, 1, "@") != 0 || i + 2 >= text.size() || text[i + 2] != '>') return -1;
    fixed[text[i + 1]] += mass;
    i += 3;
  }
  double total = WATER;
  if (i < text.size() && text[i] == '[') {
    double mass = 0.0;
    if (!modification(mass) || text.compare(i, 1, "-") != 0) return -1;
    total += mass;
    ++i;
  }
  int depth = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '(') {
      ++depth;
      ++i;
    } else if (c == ')') {
      --depth;
      ++i;
    } else if (c == '[') {
      double mass = 0.0;
      if (!modification(mass)) return -1;
      total += mass;
    } else if (RESIDUES.count(c)) {
      total += RESIDUES.at(c) + (fixed.count(c) ? fixed.at(c) : 0.0);
      ++i;
    } else {
      return -1;
    }
  }
  return depth == 0 ? total : -1;
}

}  // namespace tessaline::testing
