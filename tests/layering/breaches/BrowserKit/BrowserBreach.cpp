#include "VistrelKit/Editor/Annotation.h"
