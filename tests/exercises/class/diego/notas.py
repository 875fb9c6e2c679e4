"""Not the program: main.py is."""
NOTE = "ayuda"
