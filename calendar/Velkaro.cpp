// Entry point of the calendar.
int main() { return 0; }
