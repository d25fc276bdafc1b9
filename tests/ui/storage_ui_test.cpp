// The storage screen as the game builds it: the list, the sale pop-up, selling for a gold
// pickup, the storage-full pop-up and the HUD's fill panel.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/inventory.h"
#include "platform/audio/audio.h"
#include "platform/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "ui/resource_panels.h"
#include "ui/storage_panel.h"
#include "ui/storage_ui.h"
#include "ui_world.h"
#include "world/storage.h"

namespace {

// Tests here work on the screen, list, sale pop-up and building of the loaded game scene. The
// pointers are borrowed from that world, so they are good only until it is replaced; a test that
// calls NewWorld must look them up again.
class StorageScreenTest : public uitest::UiWorld {
 protected:
  void SetUp() override {
    LoadGameScene();
    screen = UI()->StorageUI.get();
    ASSERT_NE(screen, nullptr);
    list = screen->content.get();
    sell = list->sellPanel.get();
    storage = world->FindObjectOfType<Storage>(true);
    ASSERT_NE(storage, nullptr);
  }
  void Hold(const std::string& name, int amount) { world->Service<Inventory>()->AddItem(name, amount); }
  // Flattens the rows to strings such as "Kelp 3" in list order, so a single comparison checks
  // which products are listed, their order and their amounts.
  std::vector<std::string> Listed() const {
    std::vector<std::string> out;
    for (const auto& entry : list->currentItems)
      out.push_back(entry->Name + " " + entry->amountText->text);
    return out;
  }
  // Null when the product has no row. A sale rebuilds the list, so look the entry up again
  // afterwards instead of keeping the pointer.
  StorageProductItem* Entry(const std::string& name) const {
    for (const auto& entry : list->currentItems) {
      if (entry->Name == name) return entry.get();
    }
    return nullptr;
  }
  // Takes the commands out of the audio output, so a second call reports just what was played
  // since the first. Commands from sources other than the UI's SFX source are dropped here and
  // cannot be read later.
  std::vector<std::string> Sounds() {
    std::vector<std::string> clips;
    for (const engine::AudioCommand& c : world->Get<engine::AudioOutput>().Take()) {
      if (c.source == UI()->SFX->Source()->GetInstanceID()) clips.push_back(c.clip);
    }
    return clips;
  }
  // The product must be held before this is called, or it has no row to click and Entry returns
  // null. The waits let the screen and then the pop-up finish opening before a test looks at them.
  void OpenSale(const std::string& name) {
    screen->ShowContent(true);
    Seconds(0.4);
    Entry(name)->Click();
    Seconds(0.4);
  }

  StorageUI* screen = nullptr;
  StorageContent* list = nullptr;
  StorageSell* sell = nullptr;
  Storage* storage = nullptr;
};

// Kelp goes in before Algae, so the expected order can't come from the order of adding. Dulse
// drops back to zero and Mystery is merely looked up; neither gets a row or counts towards the
// fill, which is 3 + 2 = 5.
TEST_F(StorageScreenTest, ListsWhatIsHeldInNameOrderWithTheFill) {
  Hold("Kelp", 3);
  Hold("Algae", 2);
  Hold("Dulse", 1);
  world->Service<Inventory>()->RemoveItem("Dulse", 1);
  world->Service<Inventory>()->FindItem("Mystery", 0);
  screen->ShowContent(true);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Algae 2", "Kelp 3"}));
  EXPECT_EQ(list->amountText->text, "CAPACITY: 5/50");
  // The unknown product read with FindItem is in the record, with nothing held.
  bool inRecord = false;
  for (const auto& item : world->Service<Inventory>()->Items())
    inRecord |= item->Name == std::string("Mystery");
  EXPECT_TRUE(inRecord);
  EXPECT_EQ(Entry("Algae")->icon->sprite.name, "product_algae");
}

TEST_F(StorageScreenTest, OpeningAndClosingAnnounceTheStorageWithTheirSounds) {
  // Discards sounds and log lines from loading the scene, so what is found below comes from
  // opening the storage.
  world->Get<engine::AudioOutput>().Take();
  engine::Log::ClearRecent();
  storage->Choose();
  EXPECT_TRUE(list->isShow);
  EXPECT_TRUE(screen->canvas->enabled());
  EXPECT_TRUE(screen->isShow());
  EXPECT_EQ(UI()->CurrentContent.get(), screen);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"ui_open"}));
  const auto& lines = engine::Log::Recent();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Showing StorageUI"), lines.end());
  Seconds(0.4);
  EXPECT_FLOAT_EQ(list->background->alpha, 1);
  // The bottom bar rests at (0, 0) and is moved 400 down while the screen is open.
  EXPECT_EQ(Hud()->bottomPanel->anchoredPosition, engine::Vector2(0, -400));
  storage->Leave(true);
  EXPECT_TRUE(Sounds().empty()) << "leaving the building closes the screen silently";
  Seconds(0.3);
  EXPECT_FALSE(list->gameObject->activeSelf());
  EXPECT_FALSE(screen->canvas->enabled());
  EXPECT_EQ(Hud()->bottomPanel->anchoredPosition, engine::Vector2(0, 0));
  // The flag decides the sound: opening with false is silent, while closing with true below plays
  // the close clip.
  screen->ShowContent(false);
  EXPECT_TRUE(Sounds().empty());
  screen->HideContent(true);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"ui_close"}));
}

TEST_F(StorageScreenTest, TheBuildingIgnoresTapsWhileTheEditPanelIsOpen) {
  // A bare ContentUI stands in for the edit panel under the name the controller looks up. Setting
  // _isShow directly marks it open without raising the events a real opening would.
  ContentUI* edit = Add<ContentUI>("BuildingUI");
  UI()->SetScreen("BuildingUI", edit);
  edit->_isShow = true;
  storage->Choose();
  EXPECT_FALSE(list->isShow);
  edit->_isShow = false;
  storage->Choose();
  EXPECT_TRUE(list->isShow);
  edit->_isShow = true;
  // Leaving is ignored too while the edit panel is open, so the list opened above stays up.
  storage->Leave(false);
  EXPECT_TRUE(list->isShow);
}

// The sprite is 1.1 times as wide and 0.9 times as high 0.15 s after the tap, and back at its rest
// scale by 0.35 s.
TEST_F(StorageScreenTest, TappingTheBuildingSquashesItsSprite) {
  engine::Transform& sprite = storage->spriteRenderer->transform();
  const engine::Vector3 rest = sprite.localScale;
  storage->Choose();
  Seconds(0.15);
  EXPECT_NEAR(sprite.localScale.x, rest.x * 1.1f, 0.01f * rest.x);
  EXPECT_NEAR(sprite.localScale.y, rest.y * 0.9f, 0.01f * rest.y);
  Seconds(0.2);
  EXPECT_FLOAT_EQ(sprite.localScale.x, rest.x);
  EXPECT_FLOAT_EQ(sprite.localScale.y, rest.y);
  storage->Choose();
  // The second tap comes while the sprite is still deformed. A squash that took the current scale
  // as its rest scale would leave the sprite misshapen for good.
  Seconds(0.05);
  storage->Leave(false);
  storage->Choose();
  Seconds(0.4);
  EXPECT_FLOAT_EQ(sprite.localScale.x, rest.x) << "a squash started mid-squash ends at the rest scale";
}

// The amount held, the quantity the pop-up should open with, and whether the minus and plus
// buttons should then be usable.
struct Sale {
  int held;
  int quantity;
  bool minus, plus;
};

class SalePopup : public StorageScreenTest, public ::testing::WithParamInterface<Sale> {};

// Half is rounded down and then raised to at least 1: 7 held opens at 3, and 1 held opens at 1,
// not 0. Kelp sells at 18 apiece, so a quantity of 3 shows a price of 54.
TEST_P(SalePopup, OpensAtHalfTheHeldAmountAtLeastOne) {
  const Sale s = GetParam();
  Hold("Kelp", s.held);
  OpenSale("Kelp");
  EXPECT_TRUE(sell->isShow);
  EXPECT_EQ(sell->amountRemaning, s.quantity);
  EXPECT_EQ(sell->amountText->text, "x" + std::to_string(s.quantity));
  EXPECT_EQ(sell->priceText->text, std::to_string(s.quantity * 18));
  EXPECT_EQ(sell->itemText->text, "KELP");
  // Minus is off at a quantity of 1 and plus is off when the quantity equals the amount held. With
  // 1 held both are off.
  EXPECT_EQ(sell->removeBtn->interactable, s.minus);
  EXPECT_EQ(sell->addBtn->interactable, s.plus);
}

// The rows cover both limits at once, the lower limit alone, an odd amount that rounds down and an
// even one.
INSTANTIATE_TEST_SUITE_P(Held, SalePopup,
                         ::testing::Values(Sale{1, 1, false, false}, Sale{2, 1, false, true},
                                           Sale{7, 3, true, true}, Sale{8, 4, true, true}));

// Seven held opens at 3. Six steps up reach 7 after four and the last two change nothing, hence
// four sounds. Nine steps down stop at 1 after six. One Sea Grapes sells for 12.
TEST_F(StorageScreenTest, TheQuantityStaysBetweenOneAndTheHeldAmount) {
  Hold("Sea Grapes", 7);
  OpenSale("Sea Grapes");
  EXPECT_EQ(sell->itemText->text, "SEA GRAPES");
  // Drops the sounds of opening the screen and tapping the entry, which would otherwise be counted
  // with the steps.
  world->Get<engine::AudioOutput>().Take();
  for (int i = 0; i < 6; ++i) {
    sell->AddAmount();
    Seconds(0.1);
  }
  EXPECT_EQ(sell->amountRemaning, 7);
  EXPECT_FALSE(sell->addBtn->interactable);
  EXPECT_EQ(Sounds().size(), 4u) << "a sound for each step that changed the quantity";
  for (int i = 0; i < 9; ++i)
    sell->RemoveAmount();
  EXPECT_EQ(sell->amountRemaning, 1);
  EXPECT_FALSE(sell->removeBtn->interactable);
  EXPECT_EQ(sell->priceText->text, "12");
}

// The pop-up opens at the entry tapped, moved just as far as it takes to lie whole inside the
// screen's list: over neither the screen's title nor the HUD, nor off the screen's edge.
TEST_F(StorageScreenTest, TheSalePopupOpensWhereTheEntryWasTappedInsideTheList) {
  Hold("Algae", 2);
  Hold("Kelp", 2);
  auto* popup = sell->panel->GetComponent<engine::RectTransform>();
  ASSERT_NE(list->listArea.get(), nullptr);
  // Reads the rectangles at the moment of the call, so call it once the pop-up has settled. The
  // 0.5 margins allow for rounding in the layout.
  auto expectNearestInside = [&](const std::string& name) {
    const engine::Rect area = list->listArea->GetScreenRect();
    const engine::Vector2 entry = Entry(name)->ScreenCenter();
    const engine::Rect r = popup->GetScreenRect();
    EXPECT_GE(r.x, area.x - 0.5f) << name;
    EXPECT_LE(r.xMax(), area.xMax() + 0.5f) << name;
    EXPECT_GE(r.y, area.y - 0.5f) << name;
    EXPECT_LE(r.yMax(), area.yMax() + 0.5f) << name;
    const float halfW = r.width / 2, halfH = r.height / 2;
    // The pop-up stands above the entry (its pivot at the entry's centre), as near as the list allows.
    const engine::Vector2 pivot = popup->GetScreenPosition();
    // How far the pivot lies from the middle of the pop-up. Taking it from the entry's centre
    // gives the middle the pop-up would have if nothing held it back.
    const engine::Vector2 offset{pivot.x - (r.x + halfW), pivot.y - (r.y + halfH)};
    // The middle may come no nearer to an edge than half the pop-up's width. In a list from 0 to
    // 1000 with a pop-up 300 wide it stays within 150 to 850, so a wish for 950 becomes 850.
    // std::clamp needs its lower bound no greater than the upper, so the pop-up must fit in the
    // list.
    EXPECT_NEAR(r.x + halfW, std::clamp(entry.x - offset.x, area.x + halfW, area.xMax() - halfW), 0.5f)
        << name;
    EXPECT_NEAR(r.y + halfH, std::clamp(entry.y - offset.y, area.y + halfH, area.yMax() - halfH), 0.5f)
        << name;
  };
  OpenSale("Kelp");
  expectNearestInside("Kelp");
  list->HideSellPanel();
  Seconds(0.4);
  EXPECT_FALSE(sell->gameObject->activeSelf());

  // Clicked directly because the screen is still open. A second entry shows that the pop-up is
  // placed anew for the row tapped.
  Entry("Algae")->Click();
  Seconds(0.4);
  expectNearestInside("Algae");
}

// Three of seven Kelp at 18 apiece pay 54, taking the gold from 3000 to 3054 and leaving 4 in the
// storage.
TEST_F(StorageScreenTest, SellingTakesTheProductsAndPaysAtOnceWhileTheCoinFlies) {
  Hold("Kelp", 7);
  OpenSale("Kelp");
  ASSERT_EQ(sell->amountRemaning, 3);
  // Pressed through the button itself, so its link to the sale is covered as well as the sale.
  engine::GameObject* button = sell->gameObject->Find("Panel/SellBtn");
  button->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(world->Service<Inventory>()->FindItem("Kelp", 0)->Amount, 4);
  EXPECT_EQ(storage->count, 4);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Kelp 4"})) << "the list is rebuilt";
  EXPECT_EQ(list->amountText->text, "CAPACITY: 4/50");
  // Paid with the sale, on disk too: a crash while the coin flies loses neither side.
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->Gold, 3054);
  EXPECT_EQ(OnDisk<DataStructures::PlayerData>("Player")->Gold, 3054);
  // Long enough for the coin to land, after which the gold must not have grown by a second 54.
  Seconds(3);
  EXPECT_EQ(world->Service<PlayerManager>()->GetData()->Gold, 3054) << "the coin's landing pays nothing more";
  EXPECT_EQ(Panel<GoldPanel>("GoldPanel")->gold, 3054);
  // The count and the inventory are separate records on disk, and both must show the 4 that are
  // left.
  EXPECT_EQ(OnDisk<DataStructures::StorageData>("Storage")->Count, 4);
  auto inventory = OnDisk<DataStructures::InventoryData>("Inventory");
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(inventory->FindItem("Kelp", 0)->Amount, 4);
}

// With one held the pop-up opens at 1, so a single sale takes the last of it. The row must go, not
// stay with a zero.
TEST_F(StorageScreenTest, SellingEverythingEmptiesTheList) {
  Hold("Kelp", 1);
  OpenSale("Kelp");
  list->SellProduct();
  EXPECT_TRUE(list->currentItems.empty());
  EXPECT_EQ(storage->count, 0);
}

TEST_F(StorageScreenTest, TheSalePopupClosesWhenTheScreenIsClearedForAnother) {
  Hold("Kelp", 6);
  OpenSale("Kelp");
  ASSERT_TRUE(sell->isShow);
  UI()->AllClearBuildsUI();  // what the level-up and reward screens do when they open
  Seconds(0.4);
  EXPECT_FALSE(sell->isShow);
  EXPECT_FALSE(sell->gameObject->activeSelf());

  // Reopened, the screen shows its list alone; a pop-up for an entry that is gone never shows.
  screen->ShowContent(false);
  Seconds(0.4);
  EXPECT_FALSE(sell->gameObject->activeSelf());
  // With no entry set, Show must leave the pop-up closed whatever position it is given.
  sell->SetContent(nullptr);
  sell->Show({100, 100});
  EXPECT_FALSE(sell->isShow);
}

// The pop-up uses the same canvas as the list, so it has to switch the canvas on by itself and off
// again when it closes, and move the bottom bar both ways.
TEST_F(StorageScreenTest, TheFullPopupAnnouncesTheStorage) {
  screen->ShowFullPanel();
  EXPECT_TRUE(screen->FullPanelShown());
  EXPECT_TRUE(screen->canvas->enabled());
  Seconds(0.4);
  EXPECT_FLOAT_EQ(screen->fullBackground->alpha, 1);
  EXPECT_EQ(Hud()->bottomPanel->anchoredPosition, engine::Vector2(0, -400));
  screen->HideFullPanel();
  Seconds(0.4);
  // Hiding switches off the panel's parent object, so that is where to look.
  EXPECT_FALSE(screen->fullPanel->parent()->activeSelf());
  EXPECT_FALSE(screen->canvas->enabled());
  EXPECT_EQ(Hud()->bottomPanel->anchoredPosition, engine::Vector2(0, 0));
}

// The 12 Kelp are held before the landing, so EnterItem(12) must redraw the fill as 12, not count
// them again as 24. The bar runs in units of products, with the capacity as its maximum.
TEST_F(StorageScreenTest, TheHudFillPanelShowsCountOverCapacity) {
  auto* panel = Panel<StoragePanel>("StoragePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->storage.get(), storage);
  Hold("Kelp", 12);
  panel->EnterItem(12);
  EXPECT_EQ(panel->amountText->text, "12/50");
  EXPECT_FLOAT_EQ(panel->capacityBar->maxValue(), 50);
  EXPECT_FLOAT_EQ(panel->capacityBar->value(), 12);
}

}  // namespace
