# the main window and the program
