// The catalogue's look-ups.
#include <gtest/gtest.h>

#include "core/products.h"
#include "core_world.h"

namespace {

using coretest::CoreWorld;

Products::Product Raw(const char* name, int level) {
  Products::Product p;
  p.Name = name;
  p.RequiredLevel = level;
  return p;
}
Products::ProcessedProduct Made(const char* name, int level) {
  Products::ProcessedProduct p;
  p.Name = name;
  p.RequiredLevel = level;
  return p;
}

class ProductsTest : public CoreWorld {
 protected:
  Products* catalogue = nullptr;
  void SetUp() override {
    catalogue = Add<Products>("Products");
    // "Kelp Bread" stands in both lists with different levels, 9 raw and 2 processed, so the level
    // tells which list gave the answer.
    catalogue->products = {Raw("Algae", 1), Raw("Kelp", 1), Raw("Kelp Bread", 9)};
    catalogue->processedProducts = {Made("Kelp Bread", 2), Made("Algae Cookies", 3)};
  }
};

TEST_F(ProductsTest, FindProductSearchesRawThenProcessedAndARawNameShadows) {
  // The look-up gives the address of the catalogue's own entry and not a copy, so the pointer
  // lasts only as long as the vector keeps its elements where they are.
  EXPECT_EQ(catalogue->FindProduct("Kelp"), &catalogue->products[1]);
  EXPECT_EQ(catalogue->FindProduct("Algae Cookies"), &catalogue->processedProducts[1]);
  EXPECT_EQ(catalogue->FindProduct("Kelp Bread")->RequiredLevel, 9) << "the raw one shadows";
  EXPECT_EQ(catalogue->FindProcessed("Kelp Bread")->RequiredLevel, 2);
  // Unlike FindProduct, this searches the processed list alone, so a raw name gives null.
  EXPECT_EQ(catalogue->FindProcessed("Kelp"), nullptr);
  EXPECT_EQ(catalogue->FindProduct("kelp"), nullptr) << "exact case";
  EXPECT_EQ(catalogue->FindProduct(""), nullptr);
}

TEST_F(ProductsTest, TheProcessedListComesBackAsProducts) {
  auto all = catalogue->GetAllProcessedProducts();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1]->Name, "Algae Cookies");
  EXPECT_EQ(catalogue->GetAllProducts().size(), 3u);
}

}  // namespace
