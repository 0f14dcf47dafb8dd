// Keeps a target buildable before it has sources of its own.
