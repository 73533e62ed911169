#pragma once
// The document records: immutable values shared by pointer. Identity is pointer identity;
// a change builds a new record with copyWith and the editor swaps it in.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/geometry.h"

using Json = nlohmann::ordered_json;

class Pin {
 public:
  virtual ~Pin() = default;

  const Rect bound;
  const double angle;  // degrees, positive turns clockwise on the screen

  // Appends the members "bound" ({"x","y","w","h"}, 2 decimals) and "angle" (2 decimals).
  void toJson(Json& obj) const;
  // "bound" absent or null -> (0,0,0,0); each of x/y/w/h a real, 0.0 when absent or null.
  static Rect fromJsonBound(const Json& obj);
  // "angle" as a real, 0.0 when absent or null.
  static double fromJsonAngle(const Json& obj);

  // Rounds to n decimals: the exact binary value formatted in fixed notation, an exact
  // half rounded away from zero, read back. 1.005 -> 1.0 and 0.125 -> 0.13 (n = 2).
  static double toFixedDouble(double value, int n = 3);

 protected:
  Pin(Rect bound, double angle) : bound(bound), angle(angle) {}
};

// The names of a contents pin, in an immutable list that the records copied from one another
// share: a move copies every moved record, and a move of 150,000 pins would otherwise copy
// 600,000 names. It reads like the std::vector it holds and converts to one; reading a name
// goes from the record straight to the names, as with a vector of its own.
class PinNames {
 public:
  using value_type = std::string;
  using const_iterator = const std::string*;
  using iterator = const_iterator;

  PinNames();
  PinNames(std::vector<std::string> names);  // NOLINT: a list of names is a PinNames
  PinNames(std::initializer_list<std::string> names) : PinNames(std::vector<std::string>(names)) {}
  // Copies only: a moved-from list would leave data_ pointing into names it no longer holds.
  PinNames(const PinNames&) = default;
  PinNames& operator=(const PinNames&) = default;

  operator const std::vector<std::string>&() const { return *list_; }  // NOLINT: reads as the list
  const std::vector<std::string>& list() const { return *list_; }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t i) const { return data_[i]; }
  const std::string& at(std::size_t i) const { return list_->at(i); }
  const std::string& front() const { return data_[0]; }
  const std::string& back() const { return data_[size_ - 1]; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }

  friend bool operator==(const PinNames& a, const PinNames& b) { return a.list_ == b.list_ || *a.list_ == *b.list_; }
  friend bool operator==(const PinNames& a, const std::vector<std::string>& b) { return *a.list_ == b; }

 private:
  std::shared_ptr<const std::vector<std::string>> list_;
  const std::string* data_;  // list_'s names
  std::size_t size_;
};

class ContentsPin;
class MiniMapPin;
struct Background;
using PinPtr = std::shared_ptr<const Pin>;
using ContentsPinPtr = std::shared_ptr<const ContentsPin>;
using MiniMapPinPtr = std::shared_ptr<const MiniMapPin>;
using BackgroundPtr = std::shared_ptr<const Background>;

class ContentsPin final : public Pin {
 public:
  ContentsPin(Rect bound, double angle, PinNames nameArr, std::string imagePath, std::string serviceRank,
              std::int64_t remainTime)
      : Pin(bound, angle),
        nameArr(std::move(nameArr)),
        imagePath(std::move(imagePath)),
        serviceRank(std::move(serviceRank)),
        remainTime(remainTime) {}

  // A new pin as the pin list creates it: angle 0, four empty names, rank "A", 5 seconds.
  static ContentsPinPtr create(Rect bound);

  const PinNames nameArr;  // [0] primary, [1] English, [2] Chinese, [3] Japanese
  const std::string imagePath;
  const std::string serviceRank;
  const std::int64_t remainTime;  // seconds

  // No angle: a contents pin's angle changes only by loading or importing.
  ContentsPinPtr copyWith(std::optional<Rect> bound = {}, std::optional<std::string> imagePath = {},
                          std::optional<std::vector<std::string>> nameArr = {},
                          std::optional<std::int64_t> remainTime = {},
                          std::optional<std::string> serviceRank = {}) const;

  Json toJson() const;
  // Throws (nlohmann::json::exception or FormatError) when a member is missing or mistyped.
  static ContentsPinPtr fromJson(const Json& obj);

  // The older contents tool's layout (units of 10 map pixels, y upwards from the bottom).
  Json toOldToolJson(int index, double backgroundHeight) const;
  static ContentsPinPtr fromOldToolJson(const Json& obj, double backgroundHeight);
};

class MiniMapPin final : public Pin {
 public:
  MiniMapPin(Rect bound, double angle, std::string imagePath) : Pin(bound, angle), imagePath(std::move(imagePath)) {}

  static MiniMapPinPtr create(Rect bound);

  const std::string imagePath;

  MiniMapPinPtr copyWith(std::optional<double> angle = {}, std::optional<Rect> bound = {},
                         std::optional<std::string> imagePath = {}) const;

  Json toJson() const;
  static MiniMapPinPtr fromJson(const Json& obj);
};

struct Background {
  Background(std::int64_t width, std::int64_t height, std::string image)
      : width(width), height(height), image(std::move(image)) {}

  const std::int64_t width;
  const std::int64_t height;
  const std::string image;  // "" for none

  BackgroundPtr copyWith(std::optional<std::int64_t> width = {}, std::optional<std::int64_t> height = {},
                         std::optional<std::string> image = {}) const;

  Json toJson() const;
  static BackgroundPtr fromJson(const Json& obj);
};
