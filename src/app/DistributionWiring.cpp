/*
 * Installs the scene controller operation that opens the allocation popup, passing its arguments
 * on unchanged.
 */
#include "app/DistributionWiring.h"

#include "core/ScreenController.h"
#include "distribution/AllocationScreen.h"

namespace DistributionWiring {

void Install(ScreenController& sc) {
  // Captures the controller by reference and reads popupStack at the time of the call, so the
  // stack may be set after Install.
  sc.ops.ShowAllocationScreen = [&sc](AllocationType type, const QString& name, const QString& tel,
                                      const APIRecords::TicketPtr& ticket,
                                      const APIRecords::InvitationPtr& invitation, const FellowRecord& fellow,
                                      InvStatus invStatus) {
    AllocationScreen::Open(sc.popupStack, type, name, tel, ticket, invitation, fellow, invStatus);
  };
}

}  // namespace DistributionWiring
