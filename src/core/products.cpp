/*
 * Describes the configured product arrays to the engine and looks products up by exact name.
 * Searches are linear and hand out pointers into the vectors, so a result stays valid only while
 * those vectors are not resized or reassigned.
 */
#include "core/products.h"

#include "core/singleton.h"
#include "platform/world.h"

namespace {
// F is deduced from the caller, so one list serves both the plain and the processed product; a
// field added here appears in both.
template <class P, class F>
void DescribeProduct(F& f) {
  f.add("Name", &P::Name);
  f.add("Icon", &P::Icon);
  f.add("Type", &P::Type);
  f.add("Status", &P::Status);
  f.add("RequiredLevel", &P::RequiredLevel);
  f.add("TotalSeconds", &P::TotalSeconds);
  f.add("SalePrice", &P::SalePrice);
  f.add("PurchasePrice", &P::PurchasePrice);
  f.add("PlantID", &P::PlantID);
  f.add("XP", &P::XP);
}
}  // namespace

void Products::Product::Describe(engine::StructFields<Product>& f) {
  DescribeProduct<Product>(f);
}

void Products::ProcessedProduct::ProcessRequirement::Describe(engine::StructFields<ProcessRequirement>& f) {
  f.add("Name", &ProcessRequirement::Name);
  f.add("Amount", &ProcessRequirement::Amount);
}

void Products::ProcessedProduct::Describe(engine::StructFields<ProcessedProduct>& f) {
  // P stays Product here because pointers to base members also work on the derived struct.
  DescribeProduct<Product>(f);
  f.add("disabledIcon", &ProcessedProduct::disabledIcon);
  f.add("requirements", &ProcessedProduct::requirements);
}

void Products::Describe(engine::Fields<Products>& f) {
  f.add("products", &Products::products);
  f.add("processedProducts", &Products::processedProducts);
}

void Products::Awake() {
  ClaimService(*this);
}

const Products::Product* Products::FindProduct(const std::string& name) const {
  for (const Product& p : products) {
    if (p.Name == name) return &p;
  }
  // Reached only when no raw product matches, which gives raw products precedence.
  return FindProcessed(name);
}

const Products::ProcessedProduct* Products::FindProcessed(const std::string& name) const {
  for (const ProcessedProduct& p : processedProducts) {
    if (p.Name == name) return &p;
  }
  return nullptr;
}

std::vector<const Products::Product*> Products::GetAllProcessedProducts() const {
  std::vector<const Product*> out;
  out.reserve(processedProducts.size());
  // Each address converts to a base pointer, so callers can treat processed products like raw ones
  // without copying them.
  for (const ProcessedProduct& p : processedProducts)
    out.push_back(&p);
  return out;
}
