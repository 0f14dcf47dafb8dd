#pragma once
#include <string>
#include <vector>

#include "engine/math/Math.h"

// Text helpers for table cells. Notation: points "{x,y}", rectangles
// "{x,y,width,height}", lists "{a,b,c}" and lists of rows "[{a,b}.{c}]".
namespace Utils {

int toInt(const char* text);
float toFloat(const char* text);
engine::Vec2 toPoint(const char* text);
engine::Rect toRect(const char* text);
// Inverted flag of the tables: true only for 0 ("Lock" 0 = locked, "Loop" 0 = looping).
bool toBoolFromInt(int flag);
std::string toStringFromInt(int value);

std::vector<std::string> SplitString(std::string text, std::string separator);
std::vector<int> SplitStringToInt(std::string text, std::string separator);
std::vector<float> SplitStringToFloat(std::string text, std::string separator);
std::vector<std::vector<std::string>> SplitString2d(std::string text, std::string separator);
std::vector<std::vector<int>> SplitString2dToInt(std::string text, std::string separator);
// Always joins with ","; the separator argument is kept for the callers' signature.
std::string IntToSplitString(std::vector<int>& values, std::string separator);

}  // namespace Utils
