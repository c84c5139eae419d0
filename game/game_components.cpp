// Registers the school components with the content loader.
