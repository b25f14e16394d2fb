#pragma once

struct StoreOptions;

// The workspace's own upkeep, handed to the store: projects numbered by the change hook and at
// load, the bin's old items purged and due recurring invoices made when the workspace is loaded.
namespace StoreHooks {
void attach(StoreOptions& options);
} // namespace StoreHooks
