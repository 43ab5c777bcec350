echo a file > blocker
