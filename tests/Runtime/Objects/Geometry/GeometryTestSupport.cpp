// The scene fixture registers the objects tests' behaviour class through this
// call; the geometry tests have none.
void RegisterBehaviourTestClasses() {}
