// Nothing here may reach up.
#pragma once
