#pragma once

#include <gtest/gtest.h>

#include <string>

namespace stakblok {

// Names a parametrised test after the `name` of its case.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& tested) const {
    return tested.param.name;
  }
};

}  // namespace stakblok
