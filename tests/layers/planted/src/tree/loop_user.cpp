  #  include "core/loop/mainloop.h"
