// SPDX-License-Identifier: GPL-2.0
/*
 * A plain I2C adapter with a register chip at address 0x4c, for testing
 * the fan controller driver's I2C transfers in a booted kernel, which the
 * kernel's SMBus-only i2c-stub cannot carry.  Never installed.
 *
 * The chip has a register pointer: a write message sets it from its first
 * byte and stores the further bytes from there on; a read message reads
 * from the pointer on.  With "trace" set, every transfer is logged as
 * "i2cmodel: 4c w[05] r[3c]", the messages in order with their bytes.
 */
#include <linux/i2c.h>
#include <linux/kernel.h>
#include <linux/module.h>

#define CHIP_ADDR 0x4c

static int nr = 2;
module_param(nr, int, 0444);
MODULE_PARM_DESC(nr, "Bus number of the adapter (default 2)");
static bool trace;
module_param(trace, bool, 0644);

static u8 regs[256];
static u8 pointer;

/* The adapter's bus lock keeps transfers apart. */
static int model_xfer(struct i2c_adapter *adap, struct i2c_msg *msgs, int num)
{
	char line[160];
	size_t len = 0;
	int i, j;

	for (i = 0; i < num; i++)
		if (msgs[i].addr != CHIP_ADDR)
			return -ENXIO;

	for (i = 0; i < num; i++) {
		struct i2c_msg *m = &msgs[i];

		if (m->flags & I2C_M_RD) {
			for (j = 0; j < m->len; j++)
				m->buf[j] = regs[(u8)(pointer + j)];
		} else if (m->len > 0) {
			pointer = m->buf[0];
			for (j = 1; j < m->len; j++)
				regs[(u8)(pointer + j - 1)] = m->buf[j];
		}
		len += scnprintf(line + len, sizeof(line) - len, " %c[%*ph]",
				 m->flags & I2C_M_RD ? 'r' : 'w', min_t(int, m->len, 16), m->buf);
	}
	if (trace)
		pr_info("i2cmodel: %02x%s\n", msgs[0].addr, line);
	return num;
}

static u32 model_functionality(struct i2c_adapter *adap)
{
	return I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
}

static const struct i2c_algorithm model_algorithm = {
	.master_xfer = model_xfer,
	.functionality = model_functionality,
};

static struct i2c_adapter model_adapter = {
	.owner = THIS_MODULE,
	.algo = &model_algorithm,
	.name = "i2cmodel",
};

static int __init model_init(void)
{
	model_adapter.nr = nr;
	return i2c_add_numbered_adapter(&model_adapter);
}

static void __exit model_exit(void)
{
	i2c_del_adapter(&model_adapter);
}

module_init(model_init);
module_exit(model_exit);

MODULE_DESCRIPTION("Test model of a plain I2C bus with a register chip");
MODULE_LICENSE("GPL");
