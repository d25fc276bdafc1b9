#pragma once
// The local store's own confirmation: while a purchase waits on the store it shows, over
// everything, what is being bought, its price and that this is a test store where no money
// moves, with a button that pays and one that cancels. It opens and closes with the store
// (PurchaseService::confirmationOpened / confirmationClosed); its buttons answer the store as a
// player would (Confirm, Cancel). Nothing of it belongs to the game: the game only sees the
// purchase complete or fail.
//   "PurchaseConfirmation": {},
//   children "Content" (shown while a purchase waits) with "Content/Panel/Title", ".../Price"
//   and ".../Icon"; buttons bound to Confirm and Cancel.
#include "platform/component.h"

namespace engine {

class Image;
class Text;
struct PurchaseProduct;

class PurchaseConfirmation : public Component {
 public:
  SEABED_COMPONENT(PurchaseConfirmation)
  static void Describe(Fields<PurchaseConfirmation>& f);

  Ref<GameObject> content;  // "Content"
  Ref<Text> titleText;      // "Content/Panel/Title"
  Ref<Text> priceText;      // "Content/Panel/Price"
  Ref<Image> icon;          // "Content/Panel/Icon": the product's picture, when the catalogue names one

  // The player pays: the purchase completes.
  void Confirm();
  // The player cancels: the purchase fails as UserCancelled.
  void Cancel();
  bool isOpen() const;

  void Awake() override;

 private:
  void Open(const PurchaseProduct& product);
  void Close();
};

}  // namespace engine
