/*
 * Maps a FENO sensor type number to the table of temperature ranges the device offers for it.
 * ModuleFields uses the returned table to bound an input's range index and to take its default
 * scale. The tables are static and some are shared between sensor types, so the returned
 * references stay valid for the whole run. A type without a table gets an empty one.
 */
#include "FenoRanges.h"

namespace zelt::sim {

namespace {

// Shared by sensor types 0, 1 and 3. Each entry is a {minimum, maximum} pair, and its position is
// the range index that an input gives.
const std::vector<FenoRanges::Range> kThermocoupleLow = {
    {-120, 30}, {-50, 100}, {-50, 150}, {-50, 200}, {0, 100}, {0, 150}, {0, 200},
    {0, 300},   {0, 400},   {0, 600},   {0, 800},   {50, 200}, {150, 400}};
const std::vector<FenoRanges::Range> kXA = {
    {-50, 200}, {0, 200},   {0, 300},   {0, 400},   {0, 600},   {0, 800},
    {0, 900},   {0, 1100},  {200, 600}, {200, 800}, {400, 900}, {600, 1100}};
const std::vector<FenoRanges::Range> kMK = {{-120, 30}, {-50, 100}, {0, 100},
                                            {0, 150},   {0, 200},   {0, 300}};
const std::vector<FenoRanges::Range> kPP = {{0, 1300}, {500, 1300}};
const std::vector<FenoRanges::Range> kBP = {{100, 1800}, {1000, 1800}};
// Not sorted: the device numbers its ranges in this order.
const std::vector<FenoRanges::Range> kResistance = {
    {-200, -150}, {-200, -100}, {-200, -70}, {-200, 0},   {-200, 40},  {-200, 50},  {-200, 70},
    {-200, 100},  {-200, 150},  {-150, 0},   {-120, 30},  {-100, 50},  {-100, 200}, {-90, 50},
    {-70, 180},   {-50, 0},     {-50, 50},   {-50, 100},  {-50, 150},  {-50, 200},  {-50, 250},
    {-50, 400},   {-50, 500},   {-30, 50},   {-50, 600},  {-30, 20},   {-25, 25},   {-20, 50},
    {-20, 30},    {0, 50},      {0, 100},    {0, 150},    {0, 200},    {0, 300},    {0, 400},
    {0, 500},     {0, 650},     {50, 200},   {100, 200},  {100, 300},  {200, 300},  {200, 500},
    {-200, 600},  {-50, 120},   {-10, 100},  {0, 120}};
const std::vector<FenoRanges::Range> kNi = {{-50, 0},  {-50, 50}, {-50, 100}, {-50, 150},
                                            {-50, 180}, {-25, 25}, {0, 50},    {0, 100},
                                            {0, 150},  {0, 180},  {50, 100}};
// Returned for every sensor type that the switch below does not list.
const std::vector<FenoRanges::Range> kNone;

} // namespace

const std::vector<FenoRanges::Range> &FenoRanges::forSensor(int sensor)
{
    // Example: sensor 11 returns kResistance, whose 46 entries allow range indexes 0..45. Range 10
    // there is {-120, 30}.
    switch (sensor) {
    case 0: case 1: case 3: return kThermocoupleLow;
    case 2: return kXA;
    case 4: return kMK;
    case 5: case 6: return kPP;
    case 7: case 8: case 9: return kBP;
    case 10: case 11: case 12: return kResistance;
    case 13: return kNi;
    default: return kNone;
    }
}

} // namespace zelt::sim
