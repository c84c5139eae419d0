// The app: command line, scenes, the main loop.
