// Placeholder until the host world lands.
