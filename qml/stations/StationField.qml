pragma ComponentBehavior: Bound
import Corvale

// The stations page's one-line text field.
LineField {}
