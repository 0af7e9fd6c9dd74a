// The functions of the tree, each called as its name says.
int alphaCalled() { return 1; }       // by the program's main
int alphaOrphan() { return 2; }       // by nothing
int alphaTestOnly() { return 3; }     // by the test only
int alphaListed() { return 4; }       // by nothing; listed with its reason
int alphaListedCalled() { return 5; } // by the program's main, and still listed
