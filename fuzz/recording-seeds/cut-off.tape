orvane-recording 1
game 1.0
clock 1000
clock 11600
clock 11600
keys -
mouse 0 0 -
clock 11616
clock 11616
clock 11616
keys 1
mouse 5 -3 L
clock 11632
