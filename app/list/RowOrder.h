#pragma once
// The order of the rows sorted by a column of the list: texts in Japanese order (kana of either
// kind and width alike, sound marks and small kana counting only between texts otherwise alike,
// letters without case), sizes and prices as numbers; rows that compare alike keep their order.
#include "data/TextureInfo.h"

#include <vector>

// The new order of `records` (element i: the index of the record that goes to row i) sorted by the
// list's column `column` (TMaterialListModel::Column), ascending or descending. The texture column
// sorts by the texture's file name; the size column puts the rows by size before those by count.
std::vector<int> SortedOrder(const std::vector<const TTextureInfo*>& records, int column,
                             bool descending);
