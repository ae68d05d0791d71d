// The rod's bounce rule of this program.
