// Removed once the application class lands.
