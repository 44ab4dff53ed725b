// Placeholder until the module object lands.
